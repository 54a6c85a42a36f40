// Context menus: a menu shown at a point for an owner window, whose chosen command reaches the owner as
// WM_COMMAND.
#pragma once

#include <functional>

#include "platform/win/types.h"

class wxMenu;
class wxPoint;
class wxWindow;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

namespace ui {

// Shows the menu's items at the screen point until the user chooses or dismisses. The chosen command is
// posted to the owner as WM_COMMAND (code 0), or with TPM_RETURNCMD is the answer (0: none chosen) and
// nothing is posted. FALSE for a handle that is no menu (ERROR_INVALID_MENU_HANDLE) or an owner that is no
// window (ERROR_INVALID_WINDOW_HANDLE). Alignment and the button flag are the toolkit's business.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// Enables and checks every command item of the menu and its sub-menus as the window's command handlers
// say (ON_UPDATE_COMMAND_UI), before the menu is shown; items of a window without handlers stay as they are.
void update_MenuCommands(HMENU menu, HWND window);

// What shows a popup: the toolkit's modal popup by default. A handler gets the built, unshown menu with
// the owner and the point in the owner's coordinates, and answers the control id chosen (0: none); the
// choice then goes through the menu as the toolkit's own does.
using PopupHandler = std::function<UINT(wxMenu& menu, wxWindow& owner, const wxPoint& at)>;
// Installs the handler (an empty one brings back the toolkit's) and returns the one before.
PopupHandler set_PopupHandler(PopupHandler handler);

}  // namespace ui
