/*
 * Shows the current tile settings of a print object and lets the user pick where the output goes.
 * The text is read afresh from the tile object when the dialog opens and again after its settings
 * dialog returns. OnOK turns the radio buttons into a number that the caller reads through
 * output_Choice once the dialog has closed.
 */
#include "TavDlgX/chartopts/CPrintDlg.h"

#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "model/IConfigurable.h"
#include "platform/com/bstr.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Texts: the font size and the sheets.
constexpr UINT kFontSizeText = 4477, kSheetsText = 4406;

std::u16string number(long long value) {
    return text::widen(std::to_string(value));
}

}  // namespace

CPrintDlg::CPrintDlg(ITilePrint* tiles, IUnknown* context, HWND parent)
    : CEditDlg(kPrintOutputTemplate, context, parent, true), tiles_(tiles), context_(context) {}

CPrintDlg::~CPrintDlg() = default;

std::u16string CPrintDlg::config_Text() const {
    if (!tiles_) return {};
    BSTR raw = nullptr;
    tiles_->get_Name(&raw);
    // Takes ownership of the string, so raw, used again below, stays readable until the function
    // returns.
    const com::Bstr name = com::Bstr::attach(raw);
    // A getter that fails leaves its zero, which is then shown. The division by ten drops the
    // remainder: 95 appears as 9 pt.
    LONG size = 0, across = 0, down = 0, count = 0;
    tiles_->get_FontSize(&size);
    tiles_->get_Pages(&across, &down);
    tiles_->get_PageCount(&count);
    const std::u16string sheets(text::view(load_String(kSheetsText)));
    // The size is in tenths of a point, shown in whole points.
    return std::u16string(text::view(raw)) + u"\n" + std::u16string(text::view(load_String(kFontSizeText))) +
           u": " + number(static_cast<unsigned long>(size) / 10) + u" pt\n(" + number(across) + u" \u00d7 " +
           number(down) + u") " + sheets + u"\n" + number(count) + u" " + sheets + u"\n";
}

void CPrintDlg::show_Config() {
    if (IsWindow()) ui::SetWindowText(GetDlgItem(kConfigText), config_Text());
}

void CPrintDlg::on_Configure() {
    ComPtr<IConfigurable> configurable;
    if (tiles_ && SUCCEEDED(tiles_.As(&configurable)))
        configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context_.Get()));
    // Runs whether or not a settings dialog could be opened; rereading unchanged settings does no
    // harm.
    show_Config();
}

bool CPrintDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kPrintOutputTemplate));
    wxFont bold;
    if (create_DerivedFont(bold, hwnd(), true, false, false, 1, 1))
        for (int id : {kHeading, kChoices})
            if (wxWindow* window = ui::window_Of(GetDlgItem(id))) window->SetFont(bold);
    // Preselects the printer, so confirming at once gives choice 0.
    if (auto* printer = ui::control_Of<wxRadioButton>(GetDlgItem(kPrinter))) printer->SetValue(true);
    show_Config();
    // The template's own row layout: the heading and text above the framed choices, the buttons beside.
    OnSizeInit();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { on_Configure(); }, kConfigure);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { show_Help(); }, kHelp);
    return true;
}

void CPrintDlg::OnOK() {
    const auto checked = [this](int id) {
        auto* radio = ui::control_Of<wxRadioButton>(GetDlgItem(id));
        return radio && radio->GetValue();
    };
    // The PDF button is not asked: 3 is what remains when none of the other three is checked. The
    // choice is set before EndDialog so that it is ready when the dialog closes.
    choice_ = checked(kPrinter) ? 0 : checked(kPostScript) ? 1 : checked(kGhostscript) ? 2 : 3;
    EndDialog(IDOK);
}
