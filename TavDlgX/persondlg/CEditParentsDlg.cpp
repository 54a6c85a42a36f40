/*
 * Runs the parents dialog modally and returns its choice to the creator that asked for it. Execute
 * builds the dialog on the stack, initialisation hosts the page and gives it the objects, and OK
 * validates and keeps the page's parents in result_. Execute reads that result after the modal
 * loop and passes it to the creator, so it must be fetched before the dialog ends.
 */
#include "TavDlgX/persondlg/CEditParentsDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

CEditParentsDlg::CEditParentsDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kEditParentsTemplate, context, parent, true), context_(context) {
    // Kept before the window exists; initialisation shows them.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(object, other);
    if (object) object->QueryInterface(IID_PPV_ARGS(&creator_));
}

CEditParentsDlg::~CEditParentsDlg() = default;

HRESULT CEditParentsDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return result_ ? result_->QueryInterface(iid, out) : E_FAIL;
}

bool CEditParentsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kPage, 18, context_.Get());
    OnInit_Ids({kPage, 0});
    translate_Dialog(static_cast<int>(kEditParentsTemplate));
    ui::apply_Panes(wx(), ui::vpane(7) << ui::item(kPage, ui::grow)
                                       << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h)
                                                        << ui::item(IDCANCEL)));
    OnSizeInit();
    ComPtr<IEditDialog> page;
    // A page that is missing or refuses the objects is only logged; the dialog still opens.
    if (FAILED(query_Control(GetDlgItem(kPage), com::iid_of<IEditDialog>, com::void_pp(&page))) || !page ||
        FAILED(page->set_Objects(get_ObjectPtr(), get_OtherPtr())))
        log_EditFailure("CEditParentsDlg::OnInitDialog", E_FAIL);
    return true;
}

void CEditParentsDlg::OnOK() {
    // Every result other than S_OK, S_FALSE included, keeps the dialog open.
    if (validate_All() != S_OK) return;
    ComPtr<IEditDialog> page;
    ComPtr<IPersonManager> parents;
    // A page that gives no parents does not stop OK: result_ is then null and the dialog closes
    // all the same.
    if (SUCCEEDED(query_Control(GetDlgItem(kPage), com::iid_of<IEditDialog>, com::void_pp(&page))) && page)
        page->get_Object(com::iid_of<IPersonManager>, com::void_pp(&parents));
    result_ = std::move(parents);
    OnSizeDone();
    EndDialog(IDOK);
}

void CEditParentsDlg::OnCancel() {
    OnSizeDone();
    EndDialog(IDCANCEL);
}

bool CEditParentsDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // The base sees a key only when translate_Keys has not taken it.
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}

HRESULT CEditParentsDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    if (!object) return E_INVALIDARG;
    ComPtr<IEditDialog> creator;
    // Asked before the dialog opens, so an object that could not receive the parents fails without
    // the user having chosen any.
    if (HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&creator)); FAILED(hr)) return hr;
    CEditParentsDlg dialog(object, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<IPersonManager> parents;
    dialog.get_Object(IID_PPV_ARGS(&parents));
    // The parents chosen reach the caller only through the creator.
    if (HRESULT hr = creator->set_Objects(parents.Get(), other); FAILED(hr)) return hr;
    return S_OK;
}
