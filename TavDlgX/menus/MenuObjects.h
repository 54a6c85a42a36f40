// Menus as the dialogs show them and as component objects: preparing a menu's labels from the translated
// texts, context menus at a point, command updates over a menu, and a whole menu as a menu-commands object
// whose items are command items that a task pane can list and run.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/ICommandItemList.h"
#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

struct ICommandItem;
struct ICommandTarget;

namespace tavdlgx {

// The translated text of a text id; "" when there is none.
using MenuTexts = std::function<std::u16string(UINT id)>;
// The library's texts (load_String).
const MenuTexts& library_Texts();

// Relabels the items, last to first: a command item by the text of its command id, a popup by the text whose
// id its label gives as "0x%x"; each text cut at its first line break (the rest is the hint). A missing or
// empty text leaves the label. Labels may be of any length.
void prepare_Menu(HMENU menu, int depth = 0, const MenuTexts& texts = library_Texts());
// Shows the first popup of the menu at the screen point, commands to the owner. E_FAIL for no menu.
HRESULT track_ContextMenu(HMENU menu, POINT at, HWND owner);
// The same after prepare_Menu; S_OK without a first popup (nothing shown).
HRESULT track_OwnerDrawMenu(HMENU menu, POINT at, HWND owner);
// The library's menu resource, prepared and shown, destroyed after; E_FAIL when there is no such menu.
HRESULT track_MenuResource(UINT menuId, POINT at, HWND owner);
// Runs the window's update handlers over every command item of the menu tree; an item without a handler
// keeps its state (menus update without disabling).
void update_MenuUI(HMENU menu, HWND target);

// A list of the items, each kept with a reference of its own.
HRESULT create_CommandItemList(ICommandItemList** out, const std::vector<ICommandItem*>& items);
// The command items of a popup, each routing to the target. E_INVALIDARG for a null menu.
HRESULT get_MenuItems(ICommandItemList** out, HMENU menu, ICommandTarget* target);
// A whole menu resource as a menu-commands object over the window (ICommandItems out, one reference); the
// menu is prepared with the texts. E_INVALIDARG and null when it could not be made.
HRESULT create_MenuCommands(IUnknown** out, const char16_t* title, UINT menuId, HWND window,
                            const MenuTexts& texts = library_Texts());
// The same over a menu already made; the object takes it and destroys it when it goes.
HRESULT create_MenuCommandsFor(IUnknown** out, const char16_t* title, HMENU menu, HWND window);

// The images of commands that menus and toolbars show: every button of the library's ten toolbars; of the
// toolbars given; or each icon of the library given with the command it stands for.
void register_CommandImages();
void register_CommandImages(std::initializer_list<int> toolbarIds);
void register_CommandImages(std::initializer_list<std::pair<int, int>> iconCommands);

}  // namespace tavdlgx

// The menu wrapping other modules use: a menu object over the menu (taken, destroyed when the object goes)
// with its commands to the window, as create_MenuCommandsFor.
extern "C" TAV_EXPORT HRESULT NewMenuObjectW(IUnknown** out, const char16_t* title, HMENU menu, HWND window);
