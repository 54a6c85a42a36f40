// A dialog's menu bar. GTK dialogs carry no menu bar, so each popup of the menu becomes a flat button in a
// strip above the dialog's controls that drops its popup down; the chosen command reaches the dialog as
// WM_COMMAND, as it would from the bar. Call it once the dialog is laid out; the menu is destroyed with the
// dialog's window.
#pragma once

#include "platform/win/types.h"

namespace ui {

class Dialog;

// False when the menu is no menu or the dialog has no window.
bool attach_DialogMenu(Dialog& dialog, HMENU menu);

// The control id of the strip's button for the popup at the position (ids from 0xE800 up, as toolkit
// bars had them).
inline constexpr int kDialogMenuFirstId = 0xE800;

}  // namespace ui
