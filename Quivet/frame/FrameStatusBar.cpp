/*
 * Invalidates just the changed field's rectangle and leaves the painting to a later paint event; a
 * number without a field is ignored.
 */
#include "Quivet/frame/FrameStatusBar.h"

namespace quivet {

CFrameStatusBar::CFrameStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

void CFrameStatusBar::DoUpdateStatusText(int number) {
    wxRect field;
    if (GetFieldRect(number, field)) RefreshRect(field);
}

}  // namespace quivet
