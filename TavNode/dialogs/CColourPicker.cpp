/*
 * Implements a button that wears its colour as a bitmap and the function that asks the user for a
 * colour. A click runs choose_Colour(), which uses an installed chooser function if there is one
 * and the toolkit's dialog otherwise. The dialog builder creates the buttons through
 * use_ColourPickers(), and colour_Picker() finds them again by control id.
 */
#include "TavNode/dialogs/CColourPicker.h"

#include <wx/bitmap.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>

#include <utility>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"

namespace node {

CColourPicker::CColourPicker(wxWindow* parent, int id, const wxString& label) : wxButton(parent, id, label) {
    Bind(wxEVT_BUTTON, &CColourPicker::on_Click, this);
    update_Face();
}

void CColourPicker::set_Colour(COLORREF colour) {
    // Drops the top byte, so get_Colour() returns plain 24-bit values.
    colour_ = colour & 0xFFFFFF;
    update_Face();
}

void CColourPicker::update_Face() {
    const wxSize size(24, 12);
    wxBitmap swatch(size);
    {
        // The inner block ends the drawing context and so releases the bitmap before the button
        // takes it.
        wxMemoryDC dc(swatch);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(ui::wx_Colour(colour_)));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    SetBitmap(swatch);
    Refresh();
}

void CColourPicker::on_Click(wxCommandEvent& event) {
    // Works on a copy, so a cancelled choice leaves colour_ as it was.
    if (COLORREF chosen = colour_; choose_Colour(this, chosen)) set_Colour(chosen);
    // Passes the click on, so other handlers see it after the new colour is set.
    event.Skip();
}

ColourChooser& colour_Chooser() {
    static ColourChooser chooser;
    return chooser;
}

// After the swap the parameter holds the previous chooser, which the caller can pass back later to
// restore it.
ColourChooser set_ColourChooser(ColourChooser chooser) {
    std::swap(colour_Chooser(), chooser);
    return chooser;
}

bool choose_Colour(wxWindow* parent, COLORREF& colour) {
    if (colour_Chooser()) return colour_Chooser()(parent, colour);
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ui::wx_Colour(colour));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    // GetRGB() has red in the low byte, the same layout as a COLORREF, so no bytes need swapping.
    colour = static_cast<COLORREF>(dialog.GetColourData().GetColour().GetRGB() & 0xFFFFFF);
    return true;
}

void use_ColourPickers(ui::DialogBuilder& builder, std::initializer_list<int> ids) {
    for (int id : ids)
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            return new CColourPicker(parent, wxId, ui::to_Wx(item.text));
        });
}

CColourPicker* colour_Picker(HWND dialog, int id) {
    // The cast gives null when the control exists but is not a colour picker.
    return dynamic_cast<CColourPicker*>(ui::window_Of(ui::GetDlgItem(dialog, id)));
}

}  // namespace node
