/*
 * Joins two embedded dialogs into one edit page: set_Objects keeps the tree and the person,
 * show_Person passes them on, and the edit, apply and validation calls go straight to the person
 * dialog. The children exist only once OnInitDialog has hosted them, so an earlier set_Objects
 * just stores the objects. Two advise lists hold the listening: events_ brings the children's
 * events to this page, and finderEvents_ ties the ignoring listener to the name of the person
 * shown. OnDestroy clears both before it hands on to the base.
 */
#include "TavDlgX/persondlg/CEditPersonPage.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IApply.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IMessageEvents.h"
#include "model/IName.h"
#include "model/IPersonManager.h"
#include "model/IValidate.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/dialogs/RowLayout.h"
#include "streams/stringable.h"

CEditPersonPage::CEditPersonPage(IUnknown* context) : CEditDlg(kEditPersonPageTemplate, context, nullptr) {}

CEditPersonPage::~CEditPersonPage() {
    disconnect_Dialogs();
    finderEvents_ = nullptr;
}

HRESULT CEditPersonPage::get_ID(int* out) {
    if (!out) return E_INVALIDARG;
    *out = kPageId;
    return S_OK;
}

// ---- the objects

HRESULT CEditPersonPage::set_Objects(IUnknown* object, IUnknown* other) {
    if (const HRESULT hr = CEditDlg::set_Objects(object, other); FAILED(hr)) return hr;
    // Both are dropped first, so a call without a tree leaves neither the old tree nor the old
    // person behind.
    tree_ = nullptr;
    person_ = nullptr;
    // The two objects may come in either order, since each query looks at both. Attach takes over
    // the reference the query returns without adding another.
    tree_.Attach(static_cast<IFamilyTree*>(query_ObjectOrOther(com::iid_of<IFamilyTree>, object, other)));
    person_.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    if (finderEvents_) finderEvents_->clear();
    finderEvents_ = nullptr;
    if (!tree_) return E_INVALIDARG;
    // Before the window the embedded dialogs do not exist yet: initialisation shows the objects again.
    if (!IsWindow()) return S_FALSE;
    return show_Person(person_.Get(), tree_.Get());
}

HRESULT CEditPersonPage::show_Person(IPerson* person, IFamilyTree* tree) {
    tree_ = tree;
    ComPtr<IPersonManager> persons;
    // A tree that offers no IPersonManager is passed over with S_OK, and neither child gets new
    // objects.
    if (!tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons))) || !persons) return S_OK;
    ComPtr<IEditDialog> finder;
    HRESULT hr = query_Control(GetDlgItem(kFinder), com::iid_of<IEditDialog>, com::void_pp(&finder));
    if (FAILED(hr) || FAILED(hr = finder->set_Objects(persons.Get(), tree))) return hr;
    refit_Finder();
    ComPtr<IEditDialog> dialog;
    // The finder was served first: had it refused its objects, the person dialog would have kept
    // what it showed.
    if (FAILED(hr = person_Dialog(dialog)) || FAILED(hr = dialog->set_Objects(person, tree))) return hr;
    if (FAILED(hr = common::CreateAdviseList(&finderEvents_))) return hr;
    ComPtr<IUnknown> part;
    if (FAILED(hr = get_PersonPart(&part))) return hr;
    return finderEvents_->advise(part.Get(), &ignored_, com::iid_of<IFieldEvents>);
}

// IPerson is asked of the person dialog here, not of the stored person_, so the name is the one
// the dialog works with. Success without a name becomes E_FAIL; on S_OK the caller owns a
// reference.
HRESULT CEditPersonPage::get_PersonPart(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPerson> dialog;
    HRESULT hr = person_Dialog(dialog);
    if (FAILED(hr)) return hr;
    ComPtr<IName> name;
    if (FAILED(hr = dialog->get_Name(&name)) || !name) return FAILED(hr) ? hr : E_FAIL;
    *out = static_cast<IUnknown*>(name.Detach());
    return S_OK;
}

// S_OK comes with a null pointer whatever interface is asked for, so a caller has to test the
// pointer and not the result.
HRESULT CEditPersonPage::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

// ---- forwarded to the person dialog

HRESULT CEditPersonPage::is_Modified() {
    ComPtr<IEditDialog> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->is_Modified();
}

HRESULT CEditPersonPage::validate() {
    ComPtr<IEditDialog> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->validate();
}

HRESULT CEditPersonPage::reset() {
    ComPtr<IEditDialog> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->reset();
}

// Applying runs through here, since the page's plain apply() does nothing and returns S_OK.
HRESULT CEditPersonPage::apply_All(IUnknown* report) {
    ComPtr<IApply> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->apply_All(report);
}

HRESULT CEditPersonPage::apply_for_Validation(IUnknown* report) {
    ComPtr<IApply> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->apply_for_Validation(report);
}

HRESULT CEditPersonPage::Validate(IUnknown* report, LONG* flags) {
    ComPtr<IValidate> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->Validate(report, flags);
}

HRESULT CEditPersonPage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IStringable> dialog;
    const HRESULT hr = person_Dialog(dialog);
    return FAILED(hr) ? hr : dialog->get_String(text);
}

// ---- events and window

HRESULT CEditPersonPage::connect_Dialogs() {
    // Starting from no connections keeps a second call from making a child report twice.
    disconnect_Dialogs();
    HRESULT hr = common::CreateAdviseList(&events_);
    if (FAILED(hr)) return log_EditFailure("CEditPersonPage::connect_Dialogs", hr);
    IUnknown* self = static_cast<IEditDialog*>(this);
    ComPtr<IUnknown> dialog, finder;
    // A child that cannot be reached is skipped, and the method still returns S_OK.
    if (SUCCEEDED(person_Dialog(dialog)) && dialog)
        for (REFIID iid : {com::iid_of<IMessageEvents>, com::iid_of<IChildState>, com::iid_of<IBusyEvents>})
            events_->advise(dialog.Get(), self, iid);
    if (SUCCEEDED(query_Control(GetDlgItem(kFinder), com::iid_of<IUnknown>, com::void_pp(&finder))) && finder)
        events_->advise(finder.Get(), self, com::iid_of<IBusyEvents>);
    return S_OK;
}

void CEditPersonPage::disconnect_Dialogs() {
    if (events_) events_->clear();
    events_ = nullptr;
}

void CEditPersonPage::refit_Finder() {
    // The finder's fields widen with the tree's names: its control keeps room for them.
    wxWindow* host = ui::window_Of(GetDlgItem(kFinder));
    if (!host || host->GetChildren().empty()) return;
    wxWindow* finder = host->GetChildren().front();
    // The order counts: the finder is laid out anew, its new best size becomes the host's least
    // size, and then the page is laid out around it.
    ui::refit_Layout(finder);
    host->SetMinSize(finder->GetBestSize());
    wx()->Layout();
}

bool CEditPersonPage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // connect_Dialogs finds the children through their controls, so hosting comes first. OnInit
    // comes last because the kept objects go to both children.
    host_Dialog(*this, kPersonDialog, 12, context_Object());
    host_Dialog(*this, kFinder, 20, context_Object());
    ui::apply_Panes(wx(), ui::hpane(4) << ui::item(kPersonDialog, ui::grow) << ui::item(kFinder, ui::top), 0);
    connect_Dialogs();
    // The base shows the objects kept so far.
    OnInit({});
    return false;
}

void CEditPersonPage::OnDestroy() {
    if (finderEvents_) finderEvents_->clear();
    finderEvents_ = nullptr;
    disconnect_Dialogs();
    CEditDlg::OnDestroy();
}
