/*
 * Runs a modal dialog that shows one set of persons together with their family tree. Execute finds
 * both interfaces, holds them for as long as the dialog runs and opens it; OnInitDialog then hosts
 * the persons page, lays it out and hands it the set and the tree. A page that cannot be hosted or
 * filled is logged, and the dialog still opens.
 */
#include "TavDlgX/personsets/CShowPersonsDlg.h"

#include <wx/toplevel.h>

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IEditDialog.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"

namespace {

constexpr int kSmallIcon = 8989;

}  // namespace

CShowPersonsDlg::CShowPersonsDlg(IPersonManager* persons, IFamilyTree* tree, IUnknown* context, HWND parent)
    : CEditDlg(kShowPersonsTemplate, context, parent, true), persons_(persons), tree_(tree) {}

CShowPersonsDlg::~CShowPersonsDlg() = default;

HRESULT CShowPersonsDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IPersonManager> persons;
    // Attach takes over the reference that comes with the query's result. The set and the tree are
    // looked up separately, so they may come from different arguments.
    persons.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    if (!persons) return E_INVALIDARG;
    ComPtr<IFamilyTree> tree;
    tree.Attach(static_cast<IFamilyTree*>(query_ObjectOrOther(com::iid_of<IFamilyTree>, object, other)));
    if (!tree) return E_FAIL;
    CShowPersonsDlg dialog(persons.Get(), tree.Get(), context, parent);
    dialog.DoModal();
    return S_OK;
}

bool CShowPersonsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    if (FAILED(host_Dialog(*this, kPersons, kPersonsKind, context.Get())))
        log_EditFailure("CShowPersonsDlg::OnInitDialog", E_FAIL);
    OnInit_Ids({kPersons, 0});
    translate_Dialog(static_cast<int>(kShowPersonsTemplate));
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        top->SetIcon(ui::LoadIcon(win::this_Module(), kSmallIcon, 16).GetIcon(wxSize(16, 16)));
    // The empty item between the buttons grows sideways, which keeps OK at the left edge and
    // Cancel at the right; extra height goes to the page.
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kPersons, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    const bool placed = OnSizeInit() == S_OK;
    if (!placed) size_ToWorkArea(hwnd(), 30, 60);
    ComPtr<IEditDialog> pane;
    // Has to come after host_Dialog, which puts the page into the control queried here.
    if (FAILED(query_Control(GetDlgItem(kPersons), com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane ||
        FAILED(pane->set_Objects(persons_.Get(), tree_.Get())))
        log_EditFailure("CShowPersonsDlg::OnInitDialog", E_NOINTERFACE);
    grow_ToHostedOnShow(wx(), kPersons, placed);
    return true;
}

bool CShowPersonsDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}
