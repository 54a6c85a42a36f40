/*
 * Asks for a criterion and, where one is needed, a person, and has the tree build a person list
 * from the two. OnInitDialog hosts the finder, fills the criteria and connects events_ to the
 * finder, whose change events keep person_ up to date. OnOK reads both controls again and refuses
 * an incomplete choice. get_PersonManager works from criterion_ and person_ alone, so it gives the
 * confirmed choice only after OK; until then criterion_ is still 0.
 */
#include "TavDlgX/personsets/CSelectPersonManagerDlg.h"

#include <array>

#include <wx/listbox.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "model/IEditDialog.h"
#include "model/ISelection.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

// The texts have consecutive string ids: criterion 0 is string 4628 and criterion 5, the last, is
// 4633. A further criterion needs the next id as well as a higher count.
constexpr UINT kFirstCriterionText = 4628;
constexpr std::size_t kCriteriaCount = 6;

}  // namespace

CSelectPersonManagerDlg::CSelectPersonManagerDlg(LONG listMode, IFamilyTree* tree, IUnknown* context,
                                                 HWND parent)
    : CEditDlg(kSelectPersonManagerTemplate, context, parent), tree_(tree), listMode_(listMode) {}

CSelectPersonManagerDlg::~CSelectPersonManagerDlg() {
    // OnDestroy has already reset connections_ when it ran, so this covers a dialog whose window
    // was never destroyed that way. The sink is a member of this object and must not stay
    // connected beyond it.
    if (connections_) connections_->clear();
}

void* CSelectPersonManagerDlg::query_Face(REFIID iid) {
    // The sink is a member rather than a base class, so the base cannot find this interface and it
    // is answered here.
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(&events_);
    return CEditDlg::query_Face(iid);
}

const std::u16string& CSelectPersonManagerDlg::criterion_Text(LONG criterion) {
    // A string that cannot be loaded leaves its entry empty instead of failing. Both results are
    // static, so the returned reference stays valid, also for a criterion outside 0 to 5, which
    // gets the empty text.
    static const std::array<std::u16string, kCriteriaCount> texts = [] {
        std::array<std::u16string, kCriteriaCount> loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const char16_t* text = load_String(kFirstCriterionText + static_cast<UINT>(i));
            loaded[i] = text ? text : u"";
        }
        return loaded;
    }();
    static const std::u16string none;
    return criterion >= 0 && static_cast<std::size_t>(criterion) < texts.size()
               ? texts[static_cast<std::size_t>(criterion)]
               : none;
}

wxListBox* CSelectPersonManagerDlg::criteria_List() const {
    return IsWindow() ? ui::control_Of<wxListBox>(GetDlgItem(kCriteria)) : nullptr;
}

HRESULT CSelectPersonManagerDlg::get_PersonManager(IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    if (!tree_) return E_POINTER;
    // Mode 1 passes false here, any other mode true. The person may be null, as it can be for
    // criterion 4.
    return tree_->new_PersonList(criterion_, person_.Get(), listMode_ != 1, out);
}

HRESULT CSelectPersonManagerDlg::on_Selected(IUnknown* object) {
    // Dropped before the query, so an object that is no person leaves no choice instead of the
    // previous one.
    person_ = nullptr;
    if (object) object->QueryInterface(IID_PPV_ARGS(&person_));
    return S_OK;
}

void CSelectPersonManagerDlg::fill_Criteria() {
    wxListBox* list = criteria_List();
    if (!list) return;
    list->Clear();
    // Each row carries its criterion as client data. OnOK reads that value and not the row number,
    // so the rows could be reordered without changing what is chosen.
    for (LONG criterion = 0; criterion < static_cast<LONG>(kCriteriaCount); ++criterion)
        list->Append(ui::to_Wx(criterion_Text(criterion)),
                     reinterpret_cast<void*>(static_cast<intptr_t>(criterion)));
    list->SetSelection(0);
}

bool CSelectPersonManagerDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    // A finder that cannot be hosted is logged and the dialog still opens.
    if (FAILED(host_Dialog(*this, kFinder, kFinderKind, context.Get())))
        log_EditFailure("CSelectPersonManagerDlg::OnInitDialog", E_FAIL);
    OnInit_Ids({kFinder, 0});
    translate_Dialog(static_cast<int>(kSelectPersonManagerTemplate));
    emphasize_Labels(hwnd(), {kPersonLabel, kCriteriaLabel, 0});
    fill_Criteria();
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kCriteriaLabel, ui::grow_h) << ui::item(kCriteria, ui::grow_h)
                     << ui::item(kPersonLabel, ui::grow_h) << ui::item(kFinder, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    const bool placed = OnSizeInit() == S_OK;
    HWND finder = GetDlgItem(kFinder);
    ComPtr<IEditDialog> pane;
    if (FAILED(query_Control(finder, com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane ||
        FAILED(pane->set_Objects(tree_.Get(), tree_.Get())))
        log_EditFailure("CSelectPersonManagerDlg::OnInitDialog", E_NOINTERFACE);
    connections_ = nullptr;
    // The finder's events reach the dialog (a pane that cannot be reached is logged there; without it only
    // its events are missed).
    if (SUCCEEDED(common::CreateAdviseList(&connections_)))
        (void)add_ConnectionFromCtrl(connections_.Get(), kFinder, static_cast<IDialogEvents*>(&events_),
                                     com::iid_of<IDialogEvents>);
    // Never smaller than the finder needs, whatever size was remembered.
    grow_ToHostedOnShow(wx(), kFinder, placed);
    return true;
}

void CSelectPersonManagerDlg::OnOK() {
    ComPtr<ISelection> selection;
    // When the finder offers its selection, that answer replaces person_, even if it is null.
    // Without the interface the person from the last event stays.
    if (SUCCEEDED(query_Control(GetDlgItem(kFinder), com::iid_of<ISelection>, com::void_pp(&selection))) &&
        selection) {
        ComPtr<IPerson> person;
        selection->get_Selected(IID_PPV_ARGS(&person));
        person_ = std::move(person);
    }
    wxListBox* list = criteria_List();
    const int selected = list ? list->GetSelection() : wxNOT_FOUND;
    criterion_ = selected == wxNOT_FOUND ? 0
                                         : static_cast<LONG>(reinterpret_cast<intptr_t>(
                                               list->GetClientData(static_cast<unsigned>(selected))));
    // Every criterion but one starts at a person.
    if (criterion_ != kNoPersonCriterion && !person_) return;
    // Reached only with a complete choice: criterion 2 without a person has returned above and
    // leaves the dialog open, while criterion 4 passes without one.
    CEditDlg::OnOK();
}

void CSelectPersonManagerDlg::OnDestroy() {
    // Disconnected before the base handles the destruction, so that no finder event arrives in a
    // dialog that is being taken down.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    CEditDlg::OnDestroy();
}

bool CSelectPersonManagerDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}
