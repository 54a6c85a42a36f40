/*
 * Frames a hosted dialog in a modal window and passes its result on when OK is pressed. Execute
 * builds the dialog on the stack and runs it; OnInitDialog puts the hosted dialog into the window
 * and hands it the two objects. OnOK then reads a field set out of the hosted dialog and gives it
 * to the object the caller passed in, and the window closes only if that worked.
 */
#include "TavDlgX/table/CEditTableManagerDlg.h"

#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/windows/WorkArea.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

CEditTableManagerDlg::CEditTableManagerDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kEditTableManagerTemplate, context, parent, true), manager_(object), otherObject_(other) {}

HRESULT CEditTableManagerDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CEditTableManagerDlg dialog(object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

HRESULT CEditTableManagerDlg::get_NewConfiguration(IFieldSet** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> editor;
    HRESULT hr = query_Control(GetDlgItem(kManagerHost), com::iid_of<IEditDialog>,
                               reinterpret_cast<void**>(editor.GetAddressOf()));
    if (FAILED(hr)) return hr;
    if (!editor) return E_FAIL;
    return editor->get_Object(com::iid_of<IFieldSet>, reinterpret_cast<void**>(out));
}

// The receiver is looked up before the configuration is asked for, so an object that is no
// IEditDialog ends with E_NOINTERFACE and the hosted dialog is not asked at all.
HRESULT CEditTableManagerDlg::apply_Configuration() {
    ComPtr<IEditDialog> manager;
    if (!manager_ || FAILED(manager_->QueryInterface(IID_PPV_ARGS(&manager))) || !manager)
        return E_NOINTERFACE;
    ComPtr<IFieldSet> configuration;
    HRESULT hr = get_NewConfiguration(&configuration);
    if (FAILED(hr)) return hr;
    return hand_Over(manager.Get(), configuration.Get());
}

HRESULT CEditTableManagerDlg::hand_Over(IEditDialog* editor, IFieldSet* configuration) {
    // A null configuration is refused here too, which keeps the dialog open when get_Object
    // succeeded without giving one.
    if (!editor || !configuration) return E_INVALIDARG;
    return editor->set_Objects(configuration, nullptr);
}

bool CEditTableManagerDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kManagerHost, kManagerKind, context.Get());
    OnInit({});
    // Asked for only after host_Dialog has run; it stays null when the host has no such dialog,
    // and the steps that use it are then skipped.
    ComPtr<IEditDialog> editor;
    if (SUCCEEDED(query_Control(GetDlgItem(kManagerHost), com::iid_of<IEditDialog>,
                                reinterpret_cast<void**>(editor.GetAddressOf()))) &&
        editor)
        OnInitSubItem(editor.Get());
    translate_Dialog(static_cast<int>(kEditTableManagerTemplate));
    ui::apply_Panes(wx(), ui::vpane(4) << ui::item(kManagerHost, ui::grow)
                                       << (ui::hpane(7) << ui::item(0, ui::grow_h) << ui::item(IDOK)));
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 30, 60);
    if (editor)
        (void)editor->set_Objects(manager_.Get(), otherObject_.Get());  // refused, it lists no configurations
    return true;
}

void CEditTableManagerDlg::OnOK() {
    // The dialog stays open when the manager takes no new configuration.
    if (SUCCEEDED(apply_Configuration())) EndDialog(IDOK);
}
