// Dialog units: a template's rectangles in pixels of the font the dialog really uses. The base units are
// measured on that font each time (never cached, so a font change takes effect at once): bx is the rounded
// average width of "A".."Z" and "a".."z", by the font's height; x pixels = MulDiv(x, bx, 4), y pixels =
// MulDiv(y, by, 8).
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/resources/dialogs.h"
#include "platform/win/types.h"

namespace ui {

struct BaseUnits {
    int cx = 0, cy = 0;
};

// The base units of a font.
BaseUnits base_Units(const wxFont& font);
// The base units of the default GUI font, low word bx and high word by.
LONG GetDialogBaseUnits();

// The larger of two sizes in each direction.
inline wxSize at_Least(wxSize size, const wxSize& least) {
    size.IncTo(least);
    return size;
}

wxRect to_Pixels(const BaseUnits& units, const RectDlu& rect);
wxSize to_Pixels(const BaseUnits& units, const SizeDlu& size);
// A dialog's rectangle in dialog units to pixels, measured on the dialog's font; FALSE for no window.
BOOL MapDialogRect(HWND dialog, RECT* rect);

}  // namespace ui
