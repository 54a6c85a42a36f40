/*
 * Dresses a dialog's push button with a normal and a hover icon, and works out where the menu
 * below it opens.
 */
#include "TavNode/dialogs/MenuButton.h"

#include <wx/artprov.h>
#include <wx/button.h>

#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"

namespace node {

void setup_MenuButton(HWND dialog, int id) {
    auto* button = ui::control_Of<wxButton>(ui::GetDlgItem(dialog, id));
    if (!button) return;
    wxBitmapBundle normal = ui::LoadIcon(win::this_Module(), static_cast<int>(kMenuIcon), 16);
    if (!normal.IsOk()) normal = wxArtProvider::GetBitmapBundle(wxART_GO_DOWN, wxART_BUTTON, wxSize(12, 12));
    button->SetBitmap(normal);
    const wxBitmapBundle hovered = ui::LoadIcon(win::this_Module(), static_cast<int>(kMenuIconHovered), 16);
    // The hover image has no substitute: without it the button keeps showing the normal one.
    if (hovered.IsOk()) button->SetBitmapCurrent(hovered);
}

POINT menu_Point(HWND dialog, int id) {
    wxWindow* control = ui::window_Of(ui::GetDlgItem(dialog, id));
    if (!control) return {0, 0};
    // The point is x 0 and y the client height, so a control 22 pixels high opens its menu 22
    // pixels below its own top edge. A missing control gives the screen origin instead.
    const wxPoint corner = control->ClientToScreen(wxPoint(0, control->GetClientSize().y));
    return {corner.x, corner.y};
}

}  // namespace node
