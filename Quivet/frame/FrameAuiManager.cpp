#include "Quivet/frame/FrameAuiManager.h"

#include <wx/region.h>
#include <wx/window.h>
#include <wx/wupdlock.h>

namespace quivet {

CFrameAuiManager::CFrameAuiManager() {
    // Before the manager's own handler, which draws everything.
    Bind(wxEVT_PAINT, &CFrameAuiManager::on_Paint, this);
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
