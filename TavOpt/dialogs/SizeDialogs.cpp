/*
 * Runs the two export size dialogs, each on a copy of the caller's record. run_SizeDialog enters
 * the module, shows the dialog and copies the record back only after OK. The dialogs share the
 * side radios and size fields through CSizeDlgBase, whose init_Common must run after the base
 * initialisation because it works on the created controls.
 */
#include "TavOpt/dialogs/SizeDialogs.h"

#include <wx/radiobut.h>
#include <wx/toplevel.h>

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/pages/OptModule.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"

namespace opt {

CSizeDlgBase::CSizeDlgBase(UINT id) : ui::Dialog(id, win::this_Module()) {}

void CSizeDlgBase::init_Common(std::initializer_list<int> headers) {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        top->SetTitle(ui::to_Wx(dialog_Text(template_Id())));
    translate_Window(hwnd());
    for (int id : headers) {
        wxWindow* header = ui::window_Of(GetDlgItem(id));
        if (!header) continue;
        // The bold font is derived once, from the first header found, and then serves the other
        // headers too.
        if (!bold_.IsOk()) bold_ = header->GetFont().Bold();
        header->SetFont(bold_);
    }
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { enable_Sizes(); }, kWidthGiven);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { enable_Sizes(); }, kHeightGiven);
    // Sets the fields for the radio chosen at the start; the handlers above act only on later
    // clicks.
    enable_Sizes();
    // Translated texts and bold headers change the space the controls need, so the layout and the
    // fit come last.
    wx()->Layout();
    wx()->Fit();
}

// A missing radio counts as not chosen, so its field is disabled.
void CSizeDlgBase::enable_Sizes() {
    auto chosen = [this](int radio) {
        auto* button = wxDynamicCast(ui::window_Of(GetDlgItem(radio)), wxRadioButton);
        return button && button->GetValue();
    };
    if (wxWindow* field = ui::window_Of(GetDlgItem(kWidth))) field->Enable(chosen(kWidthGiven));
    if (wxWindow* field = ui::window_Of(GetDlgItem(kHeight))) field->Enable(chosen(kHeightGiven));
}

CBitmapSizeDlg::CBitmapSizeDlg(const BitmapSize& size) : CSizeDlgBase(kBitmapSizeTemplate), size_(size) {
    side_ = size.fixedSide;
    // Reduces any nonzero value to 1 for the check box: a record value of 5 becomes 1.
    antiAlias_ = size.antiAlias ? 1 : 0;
}

bool CBitmapSizeDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    init_Common({kDimensions});
    return true;
}

void CBitmapSizeDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.radio(kWidthGiven, side_);
    exchange.number(kWidth, size_.width);
    exchange.number(kHeight, size_.height);
    exchange.check(kAntiAlias, antiAlias_);
    // The side and the check box pass through members of their own and reach the record only when
    // the whole exchange has succeeded while saving.
    if (exchange.saving() && !exchange.failed()) {
        size_.fixedSide = side_;
        size_.antiAlias = antiAlias_ ? 1 : 0;
    }
}

CPostScriptSizeDlg::CPostScriptSizeDlg(const PostScriptSize& size)
    : CSizeDlgBase(kPostScriptSizeTemplate), size_(size) {
    side_ = size.fixedSide;
    flag_ = size.flag ? 1 : 0;
}

bool CPostScriptSizeDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Help does nothing here.
    commands().on(kHelp, [] {});
    init_Common({kDimensions, kMargins});
    return true;
}

void CPostScriptSizeDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.radio(kWidthGiven, side_);
    exchange.number(kWidth, size_.width);
    exchange.number(kHeight, size_.height);
    exchange.number(kTop, size_.top);
    exchange.number(kLeft, size_.left);
    exchange.number(kRight, size_.right);
    exchange.number(kBottom, size_.bottom);
    // The resolution goes through a local variable, so size_.dpi changes only after an exchange
    // without errors. When the fields are being filled, the variable just carries the record's
    // value to the control.
    int dpi = size_.dpi;
    exchange.number(kResolution, dpi);
    exchange.check(kFlag, flag_);
    if (exchange.saving() && !exchange.failed()) {
        size_.dpi = dpi;
        size_.fixedSide = side_;
        size_.flag = flag_ ? 1 : 0;
    }
}

namespace {

// Dialog must be constructible from Record and offer get_Size; Record is deduced from the
// argument, so callers name only the dialog. A module that cannot be entered and a cancelled
// dialog both give E_FAIL and leave the record as it was.
template <class Dialog, class Record>
HRESULT run_SizeDialog(HWND parent, Record& record) {
    if (!opt_App().enter()) return E_FAIL;
    Dialog dialog(record);
    if (dialog.DoModal(parent_Or_Main(parent)) != IDOK) return E_FAIL;
    record = dialog.get_Size();
    return S_OK;
}

}  // namespace

HRESULT edit_BitmapSize(HWND parent, BitmapSize& size) {
    return run_SizeDialog<CBitmapSizeDlg>(parent, size);
}

HRESULT edit_PostScriptSize(HWND parent, PostScriptSize& size) {
    return run_SizeDialog<CPostScriptSizeDlg>(parent, size);
}

}  // namespace opt
