/*
 * Edits a picture, its size and its shadow, using three routes for the values. The size and the
 * shadow box go through DoDataExchange, while the colour and the picture's path are put into their
 * controls by OnInitDialog and read back by OnOK. The picture page is opened last during set-up
 * and closed in OnDestroy.
 */
#include "TavNode/dialogs/CPictureObjectDlg.h"

#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

CPictureObjectDlg::CPictureObjectDlg(IUnknown* context, HWND parent) : CDlgBase(kTemplate, context, parent) {}

void CPictureObjectDlg::prepare(ui::DialogBuilder& builder) {
    use_ColourPickers(builder, {kShadowColour});
}

bool CPictureObjectDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    if (CColourPicker* picker = colour_Picker(hwnd(), kShadowColour)) picker->set_Colour(shadowColour);
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(),
                vpane() << item(kPage, grow)
                        << (hpane() << item(kSizeLabel, centre) << item(kSize) << item(kPercent, centre))
                        << (hpane() << item(kShadow, grow_h | centre) << item(kShadowColour))
                        << (hpane() << item(1) << item_growing() << item(2)));
    enable_Colour();
    on_Toggle(kShadow, [this] { enable_Colour(); });
    page_.open(GetDlgItem(kPage), context(), path);
    // The focus stays where the toolkit puts it.
    return false;
}

void CPictureObjectDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kSize, percentage);
    exchange.check(kShadow, shadow);
}

void CPictureObjectDlg::OnOK() {
    // The colour picker and the picture page take no part in DoDataExchange, so their values are
    // fetched here, before the base class handles the button.
    if (CColourPicker* picker = colour_Picker(hwnd(), kShadowColour)) shadowColour = picker->get_Colour();
    page_.take_Path(GetDlgItem(kPage), path);
    CDlgBase::OnOK();
}

void CPictureObjectDlg::OnDestroy() {
    page_.close();
    CDlgBase::OnDestroy();
}

// Follows the box as it is shown, not the shadow field, which a click on the box does not change
// by itself.
void CPictureObjectDlg::enable_Colour() {
    enable_Control(hwnd(), kShadowColour, is_Checked(hwnd(), kShadow));
}

}  // namespace node
