/*
 * Gives a pane its menu, by button and by right click, and binds the commands that switch the
 * compact sources mode. make_MenuButton comes first, while the dialog is built; attach_PaneMenu
 * then needs the finished window.
 */
#include "TavDlgX/sources/PaneMenu.h"

#include <wx/window.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/sources/CompactSources.h"
#include "platform/ui/Commands.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/win/module.h"

namespace tavdlgx {

void make_MenuButton(ui::DialogBuilder& builder, int buttonId) {
    builder.custom(buttonId, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

void attach_PaneMenu(CEditDlg& pane, int buttonId, UINT menuId, int icon, int hotIcon) {
    // If the id holds no hover button, only this step is skipped; the right click still works.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(pane.GetDlgItem(buttonId)))) {
        button->set_IconResource(win::this_Module(), icon, hotIcon);
        button->set_Menu(win::this_Module(), menuId, pane.hwnd());
    }
    // The handler keeps a reference to the pane, so the pane must outlive this binding.
    pane.wx()->Bind(wxEVT_CONTEXT_MENU, [&pane, menuId](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries no position, so the mouse position
        // stands in.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        pane.track_MenuResource(menuId, &point);
    });
}

void add_ModeCommands(ui::CommandMap& map) {
    constexpr UINT kCompact = 16709, kExtended = 16749;
    map.on(kCompact, [] { set_CompactSources(true); });
    map.on(kExtended, [] { set_CompactSources(false); });
    // Both checks read the same flag, so exactly one item is marked.
    map.on_update(kCompact, [](ui::CmdUI& state) { state.SetCheck(is_CompactSources()); });
    map.on_update(kExtended, [](ui::CmdUI& state) { state.SetCheck(!is_CompactSources()); });
}

}  // namespace tavdlgx
