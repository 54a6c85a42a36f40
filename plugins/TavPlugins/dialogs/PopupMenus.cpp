#include "plugins/TavPlugins/dialogs/PopupMenus.h"

#include "model/IMenuHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"

namespace plugins {

void update_MenuCommands(HMENU menu, HWND window) {
    ui::Window* target = ui::object_Of(window);
    const int count = ui::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            update_MenuCommands(sub, window);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        if (!target || id == 0 || id == static_cast<UINT>(-1)) continue;
        const ui::CmdUI state = target->query_Command(id, false);
        ui::EnableMenuItem(menu, static_cast<UINT>(pos),
                           MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        ui::CheckMenuItem(menu, static_cast<UINT>(pos),
                          MF_BYPOSITION | (state.check ? MF_CHECKED : MF_UNCHECKED));
    }
}

HRESULT track_OwnerDrawMenu(HMENU menu, POINT at, IUnknown* context, HWND window) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    HMENU popup = ui::GetSubMenu(menu, 0);
    if (!popup) return E_FAIL;
    ComPtr<IMenuHost> host;
    if (context && SUCCEEDED(context->QueryInterface(IID_PPV_ARGS(&host))) && host)
        return host->track_Menu(popup, at, nullptr);
    return ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr) ? S_OK : E_FAIL;
}

}  // namespace plugins
