/*
 * Collapses the label once, after the first size or focus event, and lays out the parent again so
 * the others can use the room.
 */
#include "TavDlgX/controls/CCollapsingStatic.h"

#include <wx/window.h>

CCollapsingStatic::CCollapsingStatic(wxWindow* parent, int id, const wxString& text)
    : wxStaticText(parent, id, text) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        collapse();
    });
    for (auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        Bind(type, [this](wxFocusEvent& event) {
            event.Skip();
            collapse();
        });
}

void CCollapsingStatic::collapse() {
    // The flag is set before the deferred work runs, so further events in between don't queue it
    // again.
    if (collapsed_) return;
    collapsed_ = true;
    // Later: a resize from inside this handler would come back here.
    CallAfter([this] {
        SetLabel(wxString());
        SetMinSize(wxSize(0, 0));
        Hide();
        if (GetParent()) GetParent()->Layout();
    });
}
