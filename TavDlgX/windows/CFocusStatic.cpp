/*
 * Hands the keyboard focus on to a target window and collapses itself to an empty, sizeless
 * control once, on construction.
 */
#include "TavDlgX/windows/CFocusStatic.h"

#include "platform/ui/Hwnd.h"

CFocusStatic::CFocusStatic(wxWindow* parent, int id)
    : ui::ThemeAttributes<wxControl>(parent, id, wxPoint(0, 0), wxSize(0, 0), wxBORDER_NONE) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        first_Use();
        event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        first_Use();
        if (wxWindow* target = ui::window_Of(target_)) target->SetFocus();
    });
    // Made here is subclassed here: the first use.
    first_Use();
}

void CFocusStatic::first_Use() {
    if (!firstUse_) return;
    // Cleared before SetSize, whose size event can call back into this method.
    firstUse_ = false;
    SetLabel(wxString());
    SetSize(0, 0, 0, 0);
    SetMinSize(wxSize(0, 0));
    Refresh();
}
