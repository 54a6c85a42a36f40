/*
 * Handles the toolbar's size event in place of the inherited handler and calls that handler while
 * the top-level window's updates are locked; a toolbar not visible on screen skips the event to it
 * unlocked.
 */
#include "Quivet/frame/FrameToolBar.h"

#include <wx/toplevel.h>
#include <wx/wupdlock.h>

namespace quivet {

CFrameToolBar::CFrameToolBar(wxWindow* parent, long style)
    : ThawedUpdate(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style) {
    // Before the toolbar's own handler, which it calls.
    Bind(wxEVT_SIZE, &CFrameToolBar::on_Size, this);
}

void CFrameToolBar::on_Size(wxSizeEvent& event) {
    wxWindow* window = wxGetTopLevelParent(this);
    if (!window || !IsShownOnScreen()) {
        event.Skip();
        return;
    }
    wxWindowUpdateLocker held(window);
    OnSize(event);
}

}  // namespace quivet
