/*
 * Runs a small modal dialog that asks which kind a new source field gets. fill_Kinds gives each
 * tree item its kind as item data, update_Ok keeps the OK button in step with the selection, and
 * OnOK copies the selected item's kind into kind_ before it ends the dialog. run_NewSourceDlg
 * reads kind_ through get_Kind after the modal loop, so the dialog object must still exist then.
 */
#include "TavDlgX/sourceeditor/CNewSourceDlg.h"

#include <wx/treectrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/sourceeditor/FieldKinds.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

// The kind an item stands for.
class CItemKind final : public wxTreeItemData {
public:
    explicit CItemKind(LONG kind) : kind(kind) {}
    LONG kind;
};

}  // namespace

CNewSourceDlg::CNewSourceDlg(IUnknown* context, HWND parent)
    : CEditDlg(kNewSourceTemplate, context, parent, true) {}

CNewSourceDlg::~CNewSourceDlg() = default;

wxTreeCtrl* CNewSourceDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

HRESULT CNewSourceDlg::get_Kind(LONG* out) {
    if (!out) return E_POINTER;
    // kind_ starts at -1 and kind 0 is a real choice, so the test is for a negative value, not for
    // zero.
    if (kind_ < 0) return E_FAIL;
    *out = kind_;
    return S_OK;
}

HRESULT CNewSourceDlg::fill_Kinds() {
    wxTreeCtrl* items = tree();
    if (!items) return E_FAIL;
    items->DeleteAllItems();
    const wxTreeItemId root = items->AddRoot(wxString());
    // The tree takes ownership of each CItemKind and deletes it with its item; the root gets none.
    for (LONG kind : tavdlgx::kFieldKinds)
        items->AppendItem(root, ui::to_Wx(load_String(tavdlgx::field_KindText(kind))), -1, -1,
                          new CItemKind(kind));
    items->UnselectAll();
    return S_OK;
}

HRESULT CNewSourceDlg::update_Ok() {
    wxTreeCtrl* items = tree();
    // The root stands for no kind, so a selection on it leaves OK disabled.
    const bool selected =
        items && items->GetSelection().IsOk() && items->GetSelection() != items->GetRootItem();
    return enable_Controls(selected, {IDOK});
}

bool CNewSourceDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    translate_Dialog(static_cast<int>(kNewSourceTemplate));
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kLabel, ui::grow_h) << ui::item(kTree, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    OnSizeInit();
    fill_Kinds();
    // fill_Kinds leaves nothing selected, so OK starts disabled until a selection event calls
    // update_Ok again.
    update_Ok();
    if (wxTreeCtrl* items = tree()) {
        items->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { update_Ok(); });
        items->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); });
    }
    return true;
}

void CNewSourceDlg::OnOK() {
    wxTreeCtrl* items = tree();
    auto* data = items && items->GetSelection().IsOk()
                     ? dynamic_cast<CItemKind*>(items->GetItemData(items->GetSelection()))
                     : nullptr;
    // An activated item comes here without the OK button, so a missing selection or an item
    // without data has to be caught again.
    if (!data) return;
    kind_ = data->kind;
    EndDialog(IDOK);
}

void CNewSourceDlg::OnDestroy() {
    OnSizeDone();
    CEditDlg::OnDestroy();
}

namespace tavdlgx {

HRESULT run_NewSourceDlg(IUnknown* context, HWND parent, LONG* kind) {
    if (!kind) return E_POINTER;
    CNewSourceDlg dialog(context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    return dialog.get_Kind(kind);
}

}  // namespace tavdlgx
