// Toolkit menus built from menu handles. A built menu follows every later change of its menu (and of the
// sub-menus its popups open) until the toolkit menu is gone.
//
// Labels are the item's text before its tab: wx would read the resource's "\tStrg+N" as a bare N
// accelerator. The key shown comes from the accelerator table given (the command's first key, as wx writes
// it); a command item whose id has a command image shows that image. An empty text shows as one space, as
// wx wants a label for every item that is no stock item.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string_view>

#include "platform/win/types.h"

class wxFrame;
class wxMenu;
class wxMenuBar;

namespace ui {

class AccelTable;
struct MenuEntry;

// A new wx menu with the menu's items (popups as sub-menus); null for a handle that is no menu.
wxMenu* build_Menu(HMENU menu, std::shared_ptr<const AccelTable> keys = nullptr);
// A new menu bar with the menu's popups (other top-level items have no place in a bar); null for a handle
// that is no menu.
wxMenuBar* build_MenuBar(HMENU menu, std::shared_ptr<const AccelTable> keys = nullptr);
// The frame's menu bar from the menu, with the table's keys shown on their items, and the keys no item
// shows as the frame's accelerator table. FALSE for a handle that is no menu.
BOOL set_FrameMenu(wxFrame* frame, HMENU menu, std::shared_ptr<const AccelTable> keys);

// The label wx gets for an item: the text before the tab, then the key the table gives the command.
wxString menu_Label(const MenuEntry& entry, const AccelTable* keys);

}  // namespace ui
