/*
 * Edits one person of a family tree in a modal dialog around a hosted page. Execute finds the tree
 * and the person, relays the dialog's events to the tree and runs the modal loop. Reported changes
 * switch the take-over button on or off; that button and OK both apply through take_Over, while
 * Cancel asks first when something was modified. The page must be hosted before it is queried or
 * given its objects.
 */
#include "TavDlgX/persondlg/CEditPersonDlg.h"

#include <wx/toplevel.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/MessageStyles.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IMessageEvents.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kSmallIcon = 8989;
// Whether the changes are thrown away: Yes, No and Cancel with the question icon, the answer may be kept.
constexpr DWORD kDiscardQuestion = 0x1000023;
constexpr UINT kTextDiscard = 4569;

}  // namespace

CEditPersonDlg::CEditPersonDlg(IPerson* person, IFamilyTree* tree, IUnknown* context, HWND parent)
    : CEditDlg(kEditPersonTemplate, context, parent, true), person_(person), tree_(tree), context_(context) {
    // The base keeps the tree; a null one is refused and leaves the dialog without one.
    (void)set_Tree(tree);
}

CEditPersonDlg::~CEditPersonDlg() = default;

HRESULT CEditPersonDlg::set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) {
    // The take-over button follows the modified state. The window test matters because the flag
    // can be set while there is no button yet.
    if (wxWindow* button = ui::window_Of(GetDlgItem(kTakeOver))) button->Enable(flag != FALSE);
    return CEditDlg::set_Modified(flag, reporter, arg);
}

HRESULT CEditPersonDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IStringable> page;
    const HRESULT hr = query_Control(GetDlgItem(kPage), com::iid_of<IStringable>, com::void_pp(&page));
    // A query that succeeds without a page is reported as E_NOINTERFACE, so the caller does not
    // see success with a null text.
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_NOINTERFACE;
    return page->get_String(text);
}

bool CEditPersonDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kPage, 19, context_.Get());
    OnInit_Ids({kPage, 0});
    translate_Dialog(static_cast<int>(kEditPersonTemplate));
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        top->SetIcon(ui::LoadIcon(win::this_Module(), kSmallIcon, 16).GetIcon(wxSize(16, 16)));
    ui::apply_Panes(wx(), ui::vpane(7) << ui::item(kPage, ui::grow)
                                       << (ui::hpane(7)
                                           << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(kTakeOver)
                                           << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)));
    // First run: nearly the whole work area.
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 95, 95);
    ComPtr<IEditDialog> page;
    // A failure here is only logged and the dialog still opens, with the page lacking its person.
    if (FAILED(query_Control(GetDlgItem(kPage), com::iid_of<IEditDialog>, com::void_pp(&page))) || !page ||
        FAILED(page->set_Objects(person_.Get(), tree_.Get())))
        log_EditFailure("CEditPersonDlg::OnInitDialog", E_FAIL);
    commands().on(kTakeOver, [this] { take_Over(); });
    // Done last, because a modified flag reported while the page takes its objects would have
    // enabled the button.
    if (wxWindow* button = ui::window_Of(GetDlgItem(kTakeOver))) button->Enable(false);
    return true;
}

HRESULT CEditPersonDlg::take_Over() {
    return apply_Self();
}

void CEditPersonDlg::OnOK() {
    // S_FALSE counts as not applied too; the dialog stays open so that the user can correct the
    // input or cancel.
    if (take_Over() != S_OK) return;
    EndDialog(IDOK);
}

void CEditPersonDlg::OnCancel() {
    if (is_Modified() == S_OK) {
        // The mask drops the top eight bits and leaves the plain button id: 0x1000006 would become
        // 6, which is IDYES. No and Cancel both return to the dialog with the changes kept.
        const int answer = show_Message(hwnd(), kDiscardQuestion, kTextDiscard, nullptr) & 0xFFFFFF;
        if (answer != IDOK && answer != IDYES) return;
    }
    EndDialog(IDCANCEL);
}

void CEditPersonDlg::OnDestroy() {
    // Called here and not in OnOK or OnCancel, so both ways of closing pass through it, and before
    // the base's own teardown.
    OnSizeDone();
    CEditDlg::OnDestroy();
}

bool CEditPersonDlg::PreTranslateMessage(ui::KeyMsg& key) {
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}

HRESULT CEditPersonDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IPerson> person;
    // Tree and person may come in either order, as both objects are searched for each. Attach
    // takes over the returned references without adding to them.
    tree.Attach(static_cast<IFamilyTree*>(query_ObjectOrOther(com::iid_of<IFamilyTree>, object, other)));
    person.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    if (!tree || !person) return E_INVALIDARG;
    CEditPersonDlg dialog(person.Get(), tree.Get(), context, parent);
    // While the dialog is open the tree hears its messages, busy states and changes.
    ComPtr<common::IAdviseList> relay;
    // Without the list the dialog still runs, but the tree hears nothing from it. Each interface
    // gets its own connection from the dialog to the tree.
    if (SUCCEEDED(common::CreateAdviseList(&relay)))
        for (REFIID iid : {com::iid_of<IMessageEvents>, com::iid_of<IBusyEvents>, com::iid_of<IChildState>})
            relay->advise(static_cast<IEditDialog*>(&dialog), tree.Get(), iid);
    const INT_PTR result = dialog.DoModal();
    // The connections have to go while the dialog, a local object, still exists.
    if (relay) relay->clear();
    // Any end other than OK, cancelling included, is reported as E_FAIL. Changes already taken
    // over before a cancel are not undone here.
    return result == IDOK ? S_OK : E_FAIL;
}
