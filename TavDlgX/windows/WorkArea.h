// Sizing a window to a share of the desktop's work area, centred there.
#pragma once

#include "platform/win/types.h"

// The desktop without the taskbar where the taskbar covers a whole side of it (else the whole desktop).
RECT work_Area(const RECT& desktop, const RECT& taskbar);
// The rectangle of the given percentages of the area, centred in it.
RECT share_OfArea(const RECT& area, int widthPercent, int heightPercent);

// Moves and sizes the window to the percentages of the work area of its display, centred there; false for a
// window that is gone.
bool size_ToWorkArea(HWND window, int widthPercent, int heightPercent);
inline bool size_ToWorkArea(HWND window, int percent) {
    return size_ToWorkArea(window, percent, percent);
}
