// The library's small controls: CTavButton (a push button with a normal and a hot icon) and the command
// update of popup menus that dialogs and form views run before a popup opens.
#pragma once

#include "platform/ui/menus/Menus.h"
#include "platform/win/types.h"

namespace ui {
class Window;
}

// The window class name dialogs use for the button (a custom control of their templates).
inline constexpr char16_t kTavButtonClass[] = u"CTavButton";

// Gives the button the icons `hot` (under the mouse) and `normal` of the library at their natural size (or
// of `module`: null is the system's standard icons); it shows them beside its text. No tool tip. False when
// the button or an icon is missing.
bool set_ButtonIcons(HWND button, UINT hot, UINT normal);
bool set_ButtonIcons(HWND button, UINT hot, UINT normal, HMODULE module);

// Runs the command update of the window's route for every item of the popup: items without a handler are
// disabled (not system commands, 0xF000 and above), sub-menus are updated by their first item's id without
// disabling, separators are skipped. Items that an update handler removes are stepped over.
void update_PopupMenu(HMENU menu, ui::Window& window);
