/*
 * Turns dialog units into pixels. base_Units measures a font, and the conversions scale by its
 * result: to_Pixels takes units the caller measured, MapDialogRect measures the window's own font
 * first.
 */
#include "platform/ui/dialogs/DialogUnits.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"

namespace ui {

BaseUnits base_Units(const wxFont& font) {
    // A memory DC needs a bitmap before it can measure text; one pixel does, as nothing is drawn.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxCoord width = 0, height = 0;
    // A width of 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
    dc.GetTextExtent(wxS("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), &width, &height);
    // Half of width / 26, rounded: the average of 52 letters.
    return {(width / 26 + 1) / 2, dc.GetCharHeight()};
}

LONG GetDialogBaseUnits() {
    const BaseUnits units = base_Units(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

wxRect to_Pixels(const BaseUnits& units, const RectDlu& rect) {
    return {MulDiv(rect.x, units.cx, 4), MulDiv(rect.y, units.cy, 8), MulDiv(rect.cx, units.cx, 4),
            MulDiv(rect.cy, units.cy, 8)};
}

wxSize to_Pixels(const BaseUnits& units, const SizeDlu& size) {
    return {MulDiv(size.cx, units.cx, 4), MulDiv(size.cy, units.cy, 8)};
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    wxWindow* window = window_Of(dialog);
    if (!window || !rect) return FALSE;
    const BaseUnits units = base_Units(window->GetFont());
    // Scales edges, not position and width as to_Pixels does, so rounding can differ: with cx 7,
    // edges 2 and 3 become 4 and 5, while a width of 1 becomes 2.
    rect->left = MulDiv(rect->left, units.cx, 4);
    rect->right = MulDiv(rect->right, units.cx, 4);
    rect->top = MulDiv(rect->top, units.cy, 8);
    rect->bottom = MulDiv(rect->bottom, units.cy, 8);
    return TRUE;
}

}  // namespace ui
