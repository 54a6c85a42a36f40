#include "Quivet/frame/FrameAuiManager.h"

#include <wx/region.h>
#include <wx/window.h>
#include <wx/wupdlock.h>

namespace quivet {

CFrameAuiManager::CFrameAuiManager() {
    // Before the manager's own handlers, which draw everything; the size handler calls its own.
    Bind(wxEVT_PAINT, &CFrameAuiManager::on_Paint, this);
    Bind(wxEVT_SIZE, &CFrameAuiManager::on_Size, this);
}

void CFrameAuiManager::update_Layout() {
    wxWindow* window = GetManagedWindow();
    if (!window || !window->IsShownOnScreen()) {
        Update();
        return;
    }
    wxWindowUpdateLocker held(window);
    Update();
}

void CFrameAuiManager::on_Size(wxSizeEvent& event) {
    wxWindow* window = GetManagedWindow();
    if (!window || event.GetEventObject() != window || !window->IsShownOnScreen()) {
        event.Skip();
        return;
    }
    wxWindowUpdateLocker held(window);
    OnSize(event);
    // The manager's own handler passes the event on: past it, to the window's own handlers, which lay the
    // window out once more, still held.
    if (!event.GetSkipped()) return;
    event.Skip(false);
    if (wxEvtHandler* next = GetNextHandler()) next->ProcessEventLocally(event);
}

void CFrameAuiManager::on_Paint(wxPaintEvent& event) {
    wxWindow* window = GetManagedWindow();
    if (!window || event.GetEventObject() != window) {
        event.Skip();
        return;
    }
    wxRegion uncovered = window->GetUpdateRegion();
    for (const wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && child->GetBackgroundStyle() != wxBG_STYLE_TRANSPARENT)
            uncovered.Subtract(child->GetRect());
    // Something of the manager's own shows: it draws.
    if (!uncovered.IsEmpty()) event.Skip();
}

}  // namespace quivet
