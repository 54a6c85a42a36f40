/*
 * Lets the user pick a background picture and choose between tiling it at a percentage and filling
 * the area. The path travels through the embedded picture page, the percentage and mode through
 * the data exchange.
 */
#include "TavNode/dialogs/CBitmapBackgroundDlg.h"

#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

CBitmapBackgroundDlg::CBitmapBackgroundDlg(IUnknown* context, HWND parent)
    : CDlgBase(kTemplate, context, parent) {}

bool CBitmapBackgroundDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(),
                vpane() << item(kPage, grow) << item(kTile)
                        << (hpane() << item(kSizeLabel, centre) << item(kSize) << item(kPercent, centre))
                        << item(kFill) << (hpane() << item(1) << item_growing() << item(2)));
    // The toggle handlers below report later changes, so the starting state of the size controls
    // is set by hand.
    enable_Size(is_Checked(hwnd(), kTile));
    on_Toggle(kTile, [this] { enable_Size(true); });
    on_Toggle(kFill, [this] { enable_Size(false); });
    page_.open(GetDlgItem(kPage), context(), path);
    return true;
}

void CBitmapBackgroundDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kSize, percentage);
    // The order of the ids gives the value of mode: kTile is 0 (kTileMode) and kFill is 1
    // (kFillMode).
    exchange_Radio(exchange, {kTile, kFill}, mode);
}

void CBitmapBackgroundDlg::OnOK() {
    // Read before the base class handles OK, so path is filled by the time the run ends.
    page_.take_Path(GetDlgItem(kPage), path);
    CDlgBase::OnOK();
}

void CBitmapBackgroundDlg::OnDestroy() {
    page_.close();
    CDlgBase::OnDestroy();
}

void CBitmapBackgroundDlg::enable_Size(bool tiled) {
    enable_Control(hwnd(), kSizeLabel, tiled);
    enable_Control(hwnd(), kSize, tiled);
}

}  // namespace node
