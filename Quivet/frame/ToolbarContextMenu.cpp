// The toolbars' context menu: a right click on a toolbar shows the toolbar list (menu 9071), whose items show
// and hide the bars.
#include <wx/aui/auibar.h>

#include "Quivet/frame/CMainFrame.h"
#include "Quivet/res/MainResources.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"

namespace quivet {

void CMainFrame::show_ToolbarContextMenu(const wxPoint& screen) {
    HMENU menu = ui::LoadMenu(nullptr, static_cast<UINT>(kToolbarListMenu));
    HMENU first = menu ? ui::GetSubMenu(menu, 0) : nullptr;
    if (first) {
        translate_Menu(first);
        prepare_ToolbarMenu(first);
        ui::TrackPopupMenu(first, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
    }
    if (menu) ui::DestroyMenu(menu);
}

void CMainFrame::add_ToolbarContextMenus() {
    for (wxAuiToolBar* bar : toolbars_) {
        if (!bar) continue;
        // On a button the toolbar reports the click; beside the buttons only the mouse does.
        bar->Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK,
                  [this](wxAuiToolBarEvent& event) { show_ToolbarContextMenu(wxGetMousePosition()); });
        bar->Bind(wxEVT_RIGHT_UP, [this, bar](wxMouseEvent& event) {
            event.Skip();
            if (!bar->FindToolByPosition(event.GetX(), event.GetY()))
                show_ToolbarContextMenu(bar->ClientToScreen(event.GetPosition()));
        });
    }
}

}  // namespace quivet
