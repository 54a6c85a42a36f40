/*
 * Shows the text held by a source creator in one edit and writes it back on OK. Objects arrive
 * through set_Objects, which keeps the creator in creator_; show_Creator fills the edit from it
 * and apply_Creator reads the edit back. The window need not exist when the objects arrive, so
 * OnInitDialog shows and enables everything again. Execute wraps the run in one modal call that
 * returns only a result code, while the text stays with the creator.
 */
#include "TavDlgX/sourceeditor/CEditSourceShortDlg.h"

#include <wx/textctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "platform/ui/Commands.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr int kEditSourceShortIcon = 9001, kEditSourceShortIconHot = 9002;
// 8457 is in the list but not in this template: it is skipped.
constexpr int kNumberLabel = 8457;

}  // namespace

CEditSourceShortDlg::CEditSourceShortDlg(ISourceCreator* creator, IUnknown* context, HWND parent)
    : CEditDlg(kEditSourceShortTemplate, context, parent, true), creator_(creator) {
    // The framework's start step passes the stored objects to set_Objects again.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(creator, nullptr);
}

CEditSourceShortDlg::~CEditSourceShortDlg() = default;

HRESULT CEditSourceShortDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Dropped before the query, so an object that is null or no creator leaves creator_ null;
    // show_Creator then empties the edit, and its E_INVALIDARG is what the caller gets. The result
    // of update_Enable is ignored because it is E_FAIL whenever there is no window yet.
    creator_ = nullptr;
    if (object) object->QueryInterface(IID_PPV_ARGS(&creator_));
    const HRESULT shown = show_Creator(creator_.Get());
    update_Enable();
    return shown;
}

HRESULT CEditSourceShortDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return creator_ ? creator_->QueryInterface(iid, out) : E_FAIL;
}

HRESULT CEditSourceShortDlg::clear_Controls() {
    if (!IsWindow()) return S_FALSE;
    // ChangeValue sends no text event, unlike SetValue, so the hint has to be told of the new
    // content by hand; show_Creator does the same.
    if (auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(kText))) field->ChangeValue({});
    cue_.on_Change();
    return S_OK;
}

HRESULT CEditSourceShortDlg::show_Creator(ISourceCreator* creator) {
    if (!creator) {
        clear_Controls();
        return E_INVALIDARG;
    }
    // Starts as null, and the result of get_Text is not checked: a call that leaves the pointer
    // alone shows as an empty edit.
    const char16_t* text = nullptr;
    creator->get_Text(&text);
    if (auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(kText))) {
        field->ChangeValue(ui::to_Wx(text ? text : u""));
        cue_.on_Change();
    }
    return S_OK;
}

HRESULT CEditSourceShortDlg::apply_Creator(ISourceCreator* creator) {
    if (!creator) return E_INVALIDARG;
    auto* field = ui::control_Of<wxTextCtrl>(GetDlgItem(kText));
    if (!field) return E_FAIL;
    // The converted string is a temporary that lives only until put_Text returns, so the pointer
    // is not valid after the call.
    return creator->put_Text(ui::from_Wx(field->GetValue()).c_str());
}

HRESULT CEditSourceShortDlg::enable_Dialog(bool enable) {
    return enable_Controls(enable, {kNumberLabel, kLabel, kText});
}

HRESULT CEditSourceShortDlg::update_Enable() {
    if (!IsWindow()) return E_FAIL;
    return enable_Dialog(creator_ != nullptr);
}

void CEditSourceShortDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    tavdlgx::make_MenuButton(builder, kMenuButton);
}

bool CEditSourceShortDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    translate_Dialog(static_cast<int>(kEditSourceShortTemplate));
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kEditSourceShortIcon, kEditSourceShortIconHot);
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << (ui::hpane(5)
                         << ui::item(kLabel, ui::grow_h | ui::centre) << ui::item(kMenuButton, ui::centre))
                     << ui::item(kText, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    OnSizeInit();
    // Attached before show_Creator, which already reports the new content to the hint.
    cue_.subclass(GetDlgItem(kText));
    show_Creator(creator_.Get());
    update_Enable();
    cue_.set_HintText(load_String(kCueText));
    // Copy and paste have no effect; they are offered while there is a creator.
    ui::CommandMap& map = commands();
    for (UINT id : {kCopy, kPaste}) {
        map.on(id, [] {});
        map.on_update(id, [this](ui::CmdUI& state) { state.Enable(creator_ != nullptr); });
    }
    return true;
}

void CEditSourceShortDlg::OnOK() {
    if (FAILED(apply_Creator(creator_.Get()))) return;
    EndDialog(IDOK);
}

void CEditSourceShortDlg::OnDestroy() {
    OnSizeDone();
    CEditDlg::OnDestroy();
}

HRESULT CEditSourceShortDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<ISourceCreator> creator;
    // Attach takes over the reference without counting it again; this local pointer then keeps the
    // creator alive while the modal dialog runs.
    creator.Attach(
        static_cast<ISourceCreator*>(query_ObjectOrOther(com::iid_of<ISourceCreator>, object, other)));
    if (!creator) return E_INVALIDARG;
    CEditSourceShortDlg dialog(creator.Get(), context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
