/*
 * Shows a colour as a swatch on a button and turns a click into a colour choice. A user's click
 * opens the colour dialog; an accepted colour goes through choose, which stores it, redraws the
 * swatch and sends a second button event that choosing_ lets past on_Click to the parent. A
 * cancelled dialog sends nothing on.
 */
#include "TavDlgX/chartopts/CColourButton.h"

#include <wx/bitmap.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>

#include "platform/gdi/syscolor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"

namespace {

const ui::ControlClassRegistration kColourButtonClassRegistration(kColourButtonClass,
                                                                  [](wxWindow* parent, int id,
                                                                     const ui::Item&) -> wxWindow* {
                                                                      return new CColourButton(parent, id);
                                                                  });

wxColour wx_Colour(COLORREF colour) {
    return wxColour(static_cast<unsigned long>(colour & 0xFFFFFF));
}

}  // namespace

CColourButton::CColourButton(wxWindow* parent, int id)
    : wxButton(parent, id, wxEmptyString, wxDefaultPosition, wxSize(48, 24)) {
    Bind(wxEVT_BUTTON, &CColourButton::on_Click, this);
    update_Face();
}

void CColourButton::set_Colour(COLORREF colour) {
    colour_ = colour & 0xFFFFFF;
    update_Face();
}

void CColourButton::set_FaceIndex(int index) {
    faceIndex_ = index;
    update_Face();
}

void CColourButton::update_Face() {
    // A swatch of the colour framed by the face colour.
    const wxSize size(32, 14);
    wxBitmap swatch(size);
    {
        // The device context keeps the bitmap selected while it lives, so it must be gone before
        // SetBitmap uses the swatch; hence the block.
        wxMemoryDC dc(swatch);
        dc.SetBackground(wxBrush(wx_Colour(GetSysColor(faceIndex_))));
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wx_Colour(colour_)));
        // 32 by 14 gives a 26 by 10 rectangle, leaving 3 pixels of face at the sides and 2 above
        // and below.
        dc.DrawRectangle(3, 2, size.x - 6, size.y - 4);
    }
    SetBitmap(swatch);
    SetBackgroundColour(wx_Colour(GetSysColor(faceIndex_)));
    Refresh();
}

void CColourButton::choose(COLORREF colour) {
    set_Colour(colour);
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // ProcessWindowEvent runs on_Click before it returns; without the flag that handler would open
    // the dialog again.
    choosing_ = true;
    ProcessWindowEvent(click);
    choosing_ = false;
}

void CColourButton::on_Click(wxCommandEvent& event) {
    // The click of a chosen colour goes on to the parent.
    if (choosing_) {
        event.Skip();
        return;
    }
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wx_Colour(colour_));
    wxColourDialog dialog(this, &data);
    if (!moreText_.empty()) dialog.SetTitle(ui::to_Wx(moreText_));
    if (dialog.ShowModal() != wxID_OK) return;
    choose(static_cast<COLORREF>(dialog.GetColourData().GetColour().GetRGB()));
}

CColourButton* colour_Button(HWND window) {
    return dynamic_cast<CColourButton*>(ui::window_Of(window));
}
