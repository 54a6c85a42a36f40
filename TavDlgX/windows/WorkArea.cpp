/*
 * Computes the desktop left beside a docked taskbar and a centred percentage share of an area;
 * size_ToWorkArea applies the share to the client area wxWidgets reports, not to work_Area's
 * result.
 */
#include "TavDlgX/windows/WorkArea.h"

#include <wx/display.h>
#include <wx/window.h>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"

// A 1920 by 1080 desktop with a taskbar from (0, 1040) to (1920, 1080) keeps its top and gets
// bottom 1040.
RECT work_Area(const RECT& desktop, const RECT& taskbar) {
    RECT area = desktop;
    const bool fullWidth = taskbar.left <= desktop.left && taskbar.right >= desktop.right;
    const bool fullHeight = taskbar.top <= desktop.top && taskbar.bottom >= desktop.bottom;
    // Only a bar along a whole side leaves a rectangle behind.
    if (fullWidth && taskbar.top <= desktop.top && taskbar.bottom > desktop.top)
        area.top = taskbar.bottom;
    else if (fullWidth && taskbar.bottom >= desktop.bottom && taskbar.top < desktop.bottom)
        area.bottom = taskbar.top;
    else if (fullHeight && taskbar.left <= desktop.left && taskbar.right > desktop.left)
        area.left = taskbar.right;
    else if (fullHeight && taskbar.right >= desktop.right && taskbar.left < desktop.right)
        area.right = taskbar.left;
    return area;
}

RECT share_OfArea(const RECT& area, int widthPercent, int heightPercent) {
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // MulDiv rounds to nearest and multiplies in 64 bits. 80 percent of a 1920 by 1040 area gives
    // 1536 by 832, placed 192 from the left and 104 from the top.
    const int width = MulDiv(areaWidth, widthPercent, 100);
    const int height = MulDiv(areaHeight, heightPercent, 100);
    const int left = area.left + (areaWidth - width) / 2;
    const int top = area.top + (areaHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

bool size_ToWorkArea(HWND window, int widthPercent, int heightPercent) {
    wxWindow* wx = ui::window_Of(window);
    if (!wx) return false;
    // The display's client area is the desktop without its panels (the taskbar).
    const int display = wxDisplay::GetFromWindow(wx);
    // A window on no display falls back to display 0.
    const wxRect client =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // wxRect's right and bottom are the last pixels inside, RECT's lie one past them, hence the +
    // 1.
    const RECT area{client.GetLeft(), client.GetTop(), client.GetRight() + 1, client.GetBottom() + 1};
    const RECT rect = share_OfArea(area, widthPercent, heightPercent);
    wx->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    wx->Refresh();
    return true;
}
