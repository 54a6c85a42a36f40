/*
 * Edits two counts from 1 to 16 and two margins from 0 to 100. OnInitDialog translates the
 * template before laying it out, and DoDataExchange carries the values between the edits and the
 * public fields, writing the fields only once the checks have passed.
 */
#include "TavNode/dialogs/CGridLayoutDlg.h"

#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

CGridLayoutDlg::CGridLayoutDlg(IUnknown* context, HWND parent) : CDlgBase(kTemplate, context, parent) {}

bool CGridLayoutDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    // This has to follow the translation: emphasize_Labels fixes the banner's minimum size from
    // the text it shows at that moment.
    emphasize_Labels(hwnd(), {kBanner});
    using namespace ui;
    apply_Panes(wx(),
                vpane() << (hpane() << (vpane() << item(kFirstLabel, grow_h) << item(kFirstCount, grow_h))
                                    << (vpane() << item(kSecondLabel, grow_h) << item(kSecondCount, grow_h)))
                        << item(kBanner, grow_h)
                        << (hpane() << item(kHorzLabel, grow_h | centre) << item(kHorzMargin)
                                    << item(kHorzPercent, centre) << item(kVertLabel, grow_h | centre)
                                    << item(kVertMargin) << item(kVertPercent, centre))
                        << (hpane() << item(1) << item_growing() << item(2)));
    return true;
}

void CGridLayoutDlg::DoDataExchange(ui::Exchange& exchange) {
    // Read into copies: a value out of range keeps the dialog open and takes no field.
    int first = firstCount, second = secondCount, horizontal = marginX, vertical = marginY;
    exchange.number(kFirstCount, first);
    exchange.number(kSecondCount, second);
    exchange.range(kFirstCount, first, 1, 16);
    exchange.range(kSecondCount, second, 1, 16);
    exchange.number(kHorzMargin, horizontal);
    exchange.number(kVertMargin, vertical);
    exchange.range(kHorzMargin, horizontal, 0, 100);
    exchange.range(kVertMargin, vertical, 0, 100);
    // While the dialog is being filled, the copies have done their work by now. When saving, a
    // single failed check, such as a first count of 17, leaves all four fields as they were.
    if (!exchange.saving() || exchange.failed()) return;
    firstCount = first;
    secondCount = second;
    marginX = horizontal;
    marginY = vertical;
}

}  // namespace node
