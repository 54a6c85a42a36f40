/*
 * Edits the two picture formats and the generation count of an export configuration. show_Config
 * reads the configuration into the controls, both at the start and when the kDefaults button is
 * pressed; OnOK writes them back. The lists and kPictureFormats share their order, so a list
 * position is also the table index, and entries must not be sorted or inserted in one of them
 * alone.
 */
#include "TavOpt/dialogs/CGraphicsFormatDlg.h"

#include <wx/ctrlsub.h>

#include "TavOpt/pages/PageControls.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Exchange.h"

namespace opt {

namespace {

constexpr int kChoices = static_cast<int>(std::size(kPictureFormats));

}  // namespace

// Both parts must match: format 1 with the flag is entry 2, while format 0 without the flag is not
// in the table and gives -1.
int find_PictureFormat(LONG format, bool flag) {
    for (int i = 0; i < kChoices; ++i)
        if (kPictureFormats[i].format == format && kPictureFormats[i].flag == flag) return i;
    return -1;
}

CGraphicsFormatDlg::CGraphicsFormatDlg(IHtmlExportConfig* config)
    : CLayoutDialog(kGraphicsFormatTemplate), config_(config) {
    commands().on(kDefaults, [this] { show_Config(); });
}

bool CGraphicsFormatDlg::OnInitDialog() {
    CLayoutDialog::OnInitDialog();
    // The language library's text of this control id belongs to another dialog.
    ui::SetWindowText(GetDlgItem(kDefaults), u"&Standard");
    for (int id : {kChartFormat, kOtherFormat})
        if (wxControlWithItems* list = items_Of(*this, id))
            for (const PictureFormatChoice& choice : kPictureFormats)
                list->Append(ui::to_Wx(dialog_Text(choice.text)));
    show_Config();
    return true;
}

// Pressing the button discards edits not yet stored, because the values are read from the
// configuration again. A format that cannot be read leaves its list as it is; one the table lacks
// clears the selection.
void CGraphicsFormatDlg::show_Config() {
    for (const auto& [id, kind] :
         {std::pair{kChartFormat, kChartKind}, std::pair{kOtherFormat, kOtherKind}}) {
        LONG format = 0;
        BOOL flag = FALSE;
        wxControlWithItems* list = items_Of(*this, id);
        if (!list || !config_ || FAILED(config_->get_PictureFormat(kind, &format, &flag))) continue;
        const int at = find_PictureFormat(format, flag != FALSE);
        list->SetSelection(at < 0 ? wxNOT_FOUND : at);
    }
    LONG generations = -1;
    if (config_ && SUCCEEDED(config_->get_Generations(&generations))) generations_ = generations;
    // Moves generations_ into its field; the lists were set directly above and take no part in the
    // data exchange.
    UpdateData(false);
}

void CGraphicsFormatDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kGenerations, generations_);
    exchange.range(kGenerations, generations_, -1, 1000);
}

void CGraphicsFormatDlg::OnOK() {
    // A count that is no number or lies outside -1 to 1000 keeps the dialog open, with nothing
    // stored yet.
    if (!UpdateData(true)) return;
    // Every value is offered to the configuration; one it refuses ends the dialog as not stored.
    HRESULT stored = S_OK;
    if (config_) {
        stored = config_->put_Generations(generations_);
        for (const auto& [id, kind] :
             {std::pair{kChartFormat, kChartKind}, std::pair{kOtherFormat, kOtherKind}}) {
            wxControlWithItems* list = items_Of(*this, id);
            const int at = list ? list->GetSelection() : wxNOT_FOUND;
            // A list without a selection is skipped, so the configuration keeps its format for
            // that kind.
            if (at < 0 || at >= kChoices) continue;
            const HRESULT hr = config_->put_PictureFormat(kind, kPictureFormats[at].format,
                                                          kPictureFormats[at].flag ? TRUE : FALSE);
            // Keeps the first failure: if the generations are refused, a later success does not
            // hide it.
            if (SUCCEEDED(stored)) stored = hr;
        }
    }
    EndDialog(SUCCEEDED(stored) ? 1 : 0);
}

HRESULT edit_GraphicsFormats(HWND parent, IHtmlExportConfig* config) {
    if (!config) return E_INVALIDARG;
    CGraphicsFormatDlg dialog(config);
    return dialog.DoModal(parent_Or_Focus(parent)) == 1 ? S_OK : E_FAIL;
}

}  // namespace opt
