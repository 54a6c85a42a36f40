/*
 * Picks the first popup of a menu and decides who tracks it: the context's IMenuHost if it has
 * one, otherwise the given window.
 */
#include "plugins/TavPlugins/dialogs/PopupMenus.h"

#include "model/IMenuHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"

namespace plugins {

HRESULT track_OwnerDrawMenu(HMENU menu, POINT at, IUnknown* context, HWND window) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    HMENU popup = ui::GetSubMenu(menu, 0);
    if (!popup) return E_FAIL;
    ComPtr<IMenuHost> host;
    // Once a host is found its result is final; the window is not tried after a failure.
    if (context && SUCCEEDED(context->QueryInterface(IID_PPV_ARGS(&host))) && host)
        return host->track_Menu(popup, at, nullptr);
    return ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr) ? S_OK : E_FAIL;
}

}  // namespace plugins
