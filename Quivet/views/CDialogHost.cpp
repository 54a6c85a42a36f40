#include "Quivet/views/CDialogHost.h"

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/QuivetModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "appcontext/CAppContext.h"
#include "model/IDialogSite.h"
#include "model/IEditDialog.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"

namespace quivet {

HRESULT CDialogHost::init_Hosted(int kind, IUnknown* context) {
    CAppContext* app = get_AppContext();
    return app ? app->init_Dialog(kind, GetDlgItem(kHostedControl), context) : E_FAIL;
}

int CDialogHost::show_Question(HWND owner, DWORD style, UINT textId,
                               const std::vector<std::u16string>& texts) {
    std::vector<std::u16string> inserts = texts;
    inserts.push_back(load_String(4667));
    return show_Box(owner, style, textId, inserts);
}

int CDialogHost::show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) {
    return show_MessageTexts(message_Owner(), owner, style, textId, texts);
}

ComPtr<IUnknown> CDialogHost::query_Hosted() {
    // The control's site answers for itself too: only a site with a dialog hosts one. Every hosted dialog
    // is an edit dialog, whose identity is the dialog's.
    ComPtr<IDialogSite> site;
    ComPtr<IEditDialog> edit;
    ComPtr<IUnknown> hosted;
    UINT id = 0;
    const HWND control = GetDlgItem(kHostedControl);
    if (SUCCEEDED(query_ControlInterface(control, com::iid_of<IDialogSite>,
                                         reinterpret_cast<void**>(site.GetAddressOf()))) &&
        site && SUCCEEDED(site->get_DialogID(&id)) &&
        SUCCEEDED(query_ControlInterface(control, com::iid_of<IEditDialog>,
                                         reinterpret_cast<void**>(edit.GetAddressOf()))) &&
        edit)
        edit.As(&hosted);
    return hosted;
}

HRESULT CDialogHost::get_DlgItem(HWND* out, int id) {
    if (!out) return E_POINTER;
    *out = GetDlgItem(id);
    return *out ? S_OK : E_FAIL;
}

HRESULT CDialogHost::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = hwnd();
    return *out ? S_OK : E_FAIL;
}

HRESULT CDialogHost::get_WindowId(HWND window, int* out) {
    if (!out) return E_POINTER;
    wxWindow* child = ui::window_Of(window);
    if (!child) return E_INVALIDARG;
    *out = ui::WxIds::to_Control(child->GetId());
    return S_OK;
}

HRESULT CDialogHost::query_Control(HWND control, REFIID iid, void** out) {
    return query_ControlInterface(control, iid, out);
}

HRESULT CDialogHost::get_WindowRect(RECT* out) {
    // By the handle, not wx(): while the window is being destroyed (OnDestroy stores its place) it is still
    // there, as a window is until its destroy message has been handled.
    wxWindow* window = ui::window_Of(hwnd());
    if (!out || !window) return E_POINTER;
    const wxRect rect = window->GetScreenRect();
    *out = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return S_OK;
}

}  // namespace quivet
