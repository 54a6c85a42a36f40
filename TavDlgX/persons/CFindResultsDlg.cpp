/*
 * Lists the steps of a search as rows of a tree and shows the selected one in an embedded dialog.
 * set_Objects obtains the results and fill_Tree makes one row per step, each row carrying its step
 * as item data. Selecting a row raises a tree event, whose handler passes that step to show_Result
 * and so to the embedded dialog. Nothing can be shown before the window exists, so tree() returns
 * null until then and its callers check for that.
 */
#include "TavDlgX/persons/CFindResultsDlg.h"

#include <wx/treectrl.h>

#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IEditDialog.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

constexpr int kFindResultKind = 55;

// A step of the tree. It keeps its own reference: the list the steps came from is let go after the fill.
class CStepItem final : public wxTreeItemData {
public:
    // The tree control owns its item data and deletes it with the row, which also releases this
    // reference.
    explicit CStepItem(IFindResult* step) : step_(step) {}
    IFindResult* step() const { return step_.Get(); }

private:
    ComPtr<IFindResult> step_;
};

}  // namespace

CFindResultsDlg::CFindResultsDlg(IUnknown* context) : CEditDlg(kFindResultsTemplate, context, nullptr) {}

CFindResultsDlg::~CFindResultsDlg() = default;

// context_ keeps the reference; the returned pointer is borrowed and lasts until the next call.
IUnknown* CFindResultsDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

wxTreeCtrl* CFindResultsDlg::tree() const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

HRESULT CFindResultsDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        results_ = nullptr;
        results_.Attach(
            static_cast<IFindResults*>(query_ObjectOrOther(com::iid_of<IFindResults>, object, other)));
        // The result of the fill replaces that of the base class, so a call before the window
        // exists returns S_FALSE, which still counts as success.
        if (results_)
            hr = fill_Tree(results_.Get());
        else
            clear_Content();
    }
    update_Enabled();
    return hr;
}

void CFindResultsDlg::clear_Content() {
    if (wxTreeCtrl* view = tree()) {
        view->DeleteAllItems();
        // An empty root is put back, so the control is left as OnInitDialog set it up.
        view->AddRoot(wxString());
    }
    results_ = nullptr;
}

void CFindResultsDlg::enable_Controls(bool enable) {
    CEditDlgBase::enable_Controls(enable, {kTreeLabel, kStepLabel, kTree});
}

void CFindResultsDlg::update_Enabled() {
    enable_Controls(results_ != nullptr);
}

HRESULT CFindResultsDlg::show_Result(IFindResult* result) {
    if (!IsWindow()) return E_POINTER;
    ComPtr<IEditDialog> step;
    const HRESULT hr = query_Control(GetDlgItem(kStep), com::iid_of<IEditDialog>, com::void_pp(&step));
    if (FAILED(hr) || !step) return FAILED(hr) ? hr : E_FAIL;
    return step->set_Objects(result, get_OtherPtr());
}

HRESULT CFindResultsDlg::fill_Tree(IFindResults* results) {
    wxTreeCtrl* view = tree();
    // Without the window there is nothing to fill yet: the window's start gives the objects again.
    if (!view) return S_FALSE;
    // A tree control takes only one root, so the old one has to go before AddRoot. If the results
    // then cannot be read, the tree stays empty.
    view->DeleteAllItems();
    // The steps are root items: they hang below a hidden root.
    const wxTreeItemId root = view->AddRoot(wxString());
    ComPtr<IFindResultList> steps;
    const HRESULT hr = results->get_Results(&steps);
    if (FAILED(hr) || !steps) return FAILED(hr) ? hr : E_FAIL;
    for (com::CEnumCursor<IEnumFindResults> cursor(steps.Get()); !cursor.at_End(); cursor.advance()) {
        IFindResult* step = cursor.get();
        // The two -1 mean no image, normal or selected.
        if (step) view->AppendItem(root, ui::to_Wx(tavdlgx::string_Of(step)), -1, -1, new CStepItem(step));
    }
    return S_OK;
}

bool CFindResultsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxTreeCtrl* view = tree()) {
        // The style has to be set before AddRoot, because the control creates a hidden root
        // differently from a visible one.
        view->SetWindowStyle(view->GetWindowStyle() | wxTR_HIDE_ROOT | wxTR_NO_LINES);
        view->AddRoot(wxString());
        view->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
            wxTreeCtrl* view = tree();
            // The event can come without a valid item, and the root has no item data; in both
            // cases item is null and the step dialog keeps its content.
            auto* item = view && event.GetItem().IsOk()
                             ? dynamic_cast<CStepItem*>(view->GetItemData(event.GetItem()))
                             : nullptr;
            // This reference keeps the step alive during show_Result even if its row is deleted
            // meanwhile.
            ComPtr<IFindResult> step;
            if (item && item->step() && SUCCEEDED(item->step()->QueryInterface(IID_PPV_ARGS(&step))))
                show_Result(step.Get());
        });
    }
    host_Dialog(*this, kStep, kFindResultKind, context_Object());
    ui::apply_Panes(wx(),
                    ui::hpane(4) << (ui::vpane(2) << ui::item(kTreeLabel) << ui::item(kTree, ui::grow))
                                 << (ui::vpane(2) << ui::item(kStepLabel) << ui::item(kStep, ui::grow)),
                    0);
    OnInit_Ids({kStep, 0});
    update_Enabled();
    return false;
}

void CFindResultsDlg::OnDestroy() {
    // Comes before the base call so that the rows, and the steps they hold, are released while the
    // tree can still be reached.
    clear_Content();
    CEditDlg::OnDestroy();
}

bool CFindResultsDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}
