/*
 * Runs one pane of a given kind inside a modal frame with OK and Cancel. The constructor stores
 * the two objects in the base; when the window opens, the pane is created in its host control and
 * then given those same objects. The pane can be reached from outside only while the window
 * exists.
 */
#include "TavDlgX/events/CPaneFrameDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

CPaneFrameDlg::CPaneFrameDlg(UINT templateId, int hostControl, int paneKind, IUnknown* object,
                             IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(templateId, context, parent, true),
      templateId_(templateId),
      hostControl_(hostControl),
      paneKind_(paneKind) {
    // Kept by the edit part, which finds the tree and the object factory through them.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(object, other);
}

CPaneFrameDlg::~CPaneFrameDlg() = default;

HRESULT CPaneFrameDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(templateId_);
    return S_OK;
}

HRESULT CPaneFrameDlg::query_Pane(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    const HRESULT hr = query_Control(GetDlgItem(hostControl_), iid, out);
    // Success with a null pointer is turned into E_FAIL, so a caller may use the pointer after
    // checking the result alone.
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

bool CPaneFrameDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The pane must be made before the layout places its control and before query_Pane can find it
    // below.
    host_Dialog(*this, hostControl_, paneKind_, context.Get());
    OnInit_Ids({hostControl_, 0});
    translate_Dialog(static_cast<int>(templateId_));
    ui::apply_Panes(
        wx(), ui::vpane(7) << ui::item(hostControl_, ui::grow)
                           << (ui::hpane(7) << ui::item_growing() << ui::item(IDOK) << ui::item(IDCANCEL)));
    OnSizeInit();
    ComPtr<IEditDialog> pane;
    // A missing pane or one that refuses the objects is only logged; the frame opens all the same.
    if (FAILED(query_Pane(pane)) || FAILED(pane->set_Objects(get_ObjectPtr(), get_OtherPtr())))
        log_EditFailure("CPaneFrameDlg::OnInitDialog", E_FAIL);
    return true;
}

void CPaneFrameDlg::OnDestroy() {
    OnSizeDone();
    CEditDlg::OnDestroy();
}

bool CPaneFrameDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // The frame's own key handling comes first; the base sees only the keys it leaves.
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}
