// Context menus of the plug-in dialogs: command states asked of the window before a menu shows, and a
// menu's first popup shown at a point, through the host's menu service when the context object offers one.
#pragma once

#include "platform/com/hresult.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/types.h"

struct IUnknown;

namespace plugins {

// Runs the window's command-update handlers for every item of the menu and its sub-menus.
using ui::update_MenuCommands;

// Shows the menu's first popup at the screen point; the chosen command goes to the window (or, through the
// context's IMenuHost, where the host sends it). E_FAIL for a handle that is no menu.
HRESULT track_OwnerDrawMenu(HMENU menu, POINT at, IUnknown* context, HWND window);

}  // namespace plugins
