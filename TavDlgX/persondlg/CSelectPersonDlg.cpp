/*
 * Lets the user pick a person on a hosted persons page and hands the choice to the object that
 * asked. Execute runs the dialog modally; meanwhile the page's events reach on_Selected, which
 * keeps the latest person in selected_. After OK, Execute passes that person to the object's
 * IEditDialog. The event connection is made in OnInitDialog and cleared in OnDestroy.
 */
#include "TavDlgX/persondlg/CSelectPersonDlg.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "model/DialogKind.h"
#include "model/IEditDialog.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kCaption = 8891;

std::u16string caption() {
    LPCWSTR text = load_String(kCaption);
    return text ? text : u"";
}

}  // namespace

CSelectPersonDlg::CSelectPersonDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CEditGenericDlg(dialogkind::kPersons, caption(), object, other, context, parent) {}

// Covers a dialog that goes away without OnDestroy; after OnDestroy connections_ is already null.
CSelectPersonDlg::~CSelectPersonDlg() {
    if (connections_) connections_->clear();
}

void* CSelectPersonDlg::query_Face(REFIID iid) {
    if (void* face = CEditGenericDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(&events_);
    return nullptr;
}

HRESULT CSelectPersonDlg::on_Selected(IUnknown* object) {
    // Cleared first, so that an object without IPerson leaves no choice instead of the former one.
    selected_ = nullptr;
    if (object) object->QueryInterface(IID_PPV_ARGS(&selected_));
    return S_OK;
}

HRESULT CSelectPersonDlg::get_SelectedPerson(IPerson** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IPerson>(selected_).Detach();
    return *out ? S_OK : E_FAIL;
}

bool CSelectPersonDlg::OnInitDialog() {
    const bool result = CEditGenericDlg::OnInitDialog();
    ComPtr<IUnknown> page;
    // A failure here does not stop the dialog from opening.
    if (SUCCEEDED(common::CreateAdviseList(&connections_)) &&
        SUCCEEDED(query_Control(GetDlgItem(kHostControlId), com::iid_of<IUnknown>, com::void_pp(&page))) &&
        page)
        connections_->advise(page.Get(), static_cast<IDialogEvents*>(&events_), com::iid_of<IDialogEvents>);
    return result;
}

void CSelectPersonDlg::OnDestroy() {
    if (connections_) connections_->clear();
    connections_ = nullptr;
    CEditGenericDlg::OnDestroy();
}

HRESULT CSelectPersonDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CSelectPersonDlg dialog(object, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<IPerson> person;
    // selected_ is a member that OnDestroy leaves alone, so the choice can still be read after
    // DoModal.
    if (FAILED(dialog.get_SelectedPerson(&person))) return E_FAIL;
    ComPtr<IEditDialog> target;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&target))) || !target) return E_NOINTERFACE;
    return target->set_Objects(person.Get(), nullptr);
}
