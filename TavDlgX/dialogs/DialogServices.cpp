// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/dialogs/DialogServices.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/module.h"

namespace {

IBabel* language() {
    CAppContext* context = get_AppContext();
    return context ? context->get_Language() : nullptr;
}

// Without a return-command flag the chosen command goes to `owner` as a message, so S_OK says only
// that the popup was offered, not that an entry was picked.
HRESULT track_First(HMENU menu, const POINT* at, HWND owner) {
    HMENU popup = ui::GetSubMenu(menu, 0);
    if (!popup || !at) return E_FAIL;
    ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at->x, at->y, 0, owner, nullptr);
    return S_OK;
}

}  // namespace

bool translate_Dialog(int captionId, HWND window) {
    if (!ui::IsWindow(window)) return false;
    if (captionId != 0) {
        LPCWSTR text = load_String(static_cast<UINT>(captionId));
        // A caption id without text clears the caption instead of keeping the template's.
        ui::SetWindowText(window, text ? text : u"");
    }
    IBabel* babel = language();
    // Without a language object the result is false, although the caption may already have been
    // set above.
    return babel && babel->translate_Dialog(window);
}

HMODULE CDialogServices::menu_Module() {
    return win::this_Module();
}

HRESULT CDialogServices::translate_Dialog(int captionId) {
    HWND window = nullptr;
    if (const HRESULT hr = get_Window(&window); FAILED(hr)) return hr;
    // The `::` is needed: inside the class the bare name finds this member, not the free function.
    return ::translate_Dialog(captionId, window) ? S_OK : E_FAIL;
}

HRESULT CDialogServices::track_MenuResource(UINT menuId, const POINT* at) {
    HWND window = nullptr;
    get_Window(&window);
    HMENU menu = ui::LoadMenu(menu_Module(), menuId);
    if (!ui::IsMenu(menu)) return E_FAIL;
    // Must come before tracking, so that the popup opens with translated labels; without a
    // language object the resource's own labels are shown.
    if (IBabel* babel = language()) babel->translate_Menu(menu);
    const HRESULT hr = track_First(menu, at, window);
    // The menu was loaded here, so it is destroyed here on success and failure alike. The two
    // methods below leave the caller's menu alive.
    ui::DestroyMenu(menu);
    return hr;
}

HRESULT CDialogServices::track_ContextMenu(HMENU menu, const POINT* at) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    HWND window = nullptr;
    get_Window(&window);
    return track_First(menu, at, window);
}

HRESULT CDialogServices::track_OwnerDrawMenu(HMENU menu, const POINT* at) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    if (!at) return E_POINTER;
    HWND window = nullptr;
    get_Window(&window);
    return tavdlgx::track_OwnerDrawMenu(menu, *at, window);
}
