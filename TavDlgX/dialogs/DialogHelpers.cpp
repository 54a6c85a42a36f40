/*
 * Derives a font from the one a window already has and uses it to make dialog labels stand out.
 */
#include "TavDlgX/dialogs/DialogHelpers.h"

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cmath>

#include "platform/ui/Hwnd.h"

bool create_DerivedFont(wxFont& font, HWND window, bool bold, bool italic, bool underline, int numerator,
                        int denominator) {
    wxWindow* owner = ui::window_Of(window);
    if (!owner || denominator == 0 || numerator <= 0) return false;
    wxFont derived = owner->GetFont();
    if (!derived.IsOk()) return false;
    derived.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    derived.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    derived.SetUnderlined(underline);
    // Scales before rounding to tenths of a point: 8.25 at 3/2 gives 12.375, stored as 12.4.
    // `font` is written only after that, so an early failure leaves the caller's font alone.
    const double size = derived.GetFractionalPointSize() * numerator / denominator;
    derived.SetFractionalPointSize(std::round(size * 10) / 10);
    font = derived;
    return font.IsOk();
}

void emphasize_Labels(HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == 0) break;
        const HWND label = ui::GetDlgItem(dialog, id);
        wxWindow* window = ui::window_Of(label);
        wxFont font;
        if (!window || !create_DerivedFont(font, label, true, false, false, 3, 2)) continue;
        window->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        window->SetFont(font);
        // The cached best size still belongs to the old font; without dropping it the larger text
        // could be cut off.
        window->InvalidateBestSize();
        window->SetMinSize(window->GetBestSize());
    }
}
