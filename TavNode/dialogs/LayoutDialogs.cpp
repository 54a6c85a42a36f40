/*
 * Sets up the two alignment dialogs and moves their values between fields and controls. Each
 * OnInitDialog runs the base class first, then init_Headings, then apply_Panes, so the layout is
 * computed from translated texts and bold headings. DoDataExchange ties each radio group to one
 * int, using the order in which the buttons are listed.
 */
#include "TavNode/dialogs/LayoutDialogs.h"

#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

// Translation comes first because the headings are measured below with their final text. If no
// bold font can be made, the headings keep their font and size and the dialog still works.
void CAlignmentDlgBase::init_Headings(std::initializer_list<int> headings) {
    translate_Dialog(template_Id());
    if (!create_DerivedFont(bold_, hwnd(), true, false, false, 1, 1)) return;
    for (int id : headings)
        if (wxWindow* heading = ui::window_Of(GetDlgItem(id))) {
            heading->SetFont(bold_);
            // Bold text is wider than the text measured before. The cached best size has to be
            // dropped before GetBestSize, and the new minimum keeps the layout from cutting the
            // heading off.
            heading->InvalidateBestSize();
            heading->SetMinSize(heading->GetBestSize());
        }
}

CSeqLayoutDlg::CSeqLayoutDlg(IUnknown* context, HWND parent)
    : CAlignmentDlgBase(kTemplate, context, parent) {}

bool CSeqLayoutDlg::OnInitDialog() {
    CAlignmentDlgBase::OnInitDialog();
    init_Headings({kDirectionHeading, kAlignmentHeading});
    using namespace ui;
    // Ids 1 and 2 are IDOK and IDCANCEL; the growing item between them pushes the buttons to
    // opposite edges.
    apply_Panes(wx(), vpane() << (hpane() << item(kSpacingLabel, grow_h | centre) << item(kSpacing)
                                          << item(kPercent, centre))
                              << item(kDirectionHeading, grow_h)
                              << (hpane() << item(kHorizontal) << item(kVertical))
                              << item(kAlignmentHeading, grow_h)
                              << (hpane() << item(kLeftTop) << item(kCentred) << item(kRightBottom))
                              << (hpane() << item(1) << item_growing() << item(2)));
    return true;
}

void CSeqLayoutDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kSpacing, spacing);
    // A button's place in the list is its value: kHorizontal is 0 and kVertical 1. Reordering the
    // ids would change the meaning of the stored numbers.
    exchange_Radio(exchange, {kHorizontal, kVertical}, direction);
    exchange_Radio(exchange, {kLeftTop, kCentred, kRightBottom}, alignment);
}

CStackesLayoutDlg::CStackesLayoutDlg(IUnknown* context, HWND parent)
    : CAlignmentDlgBase(kTemplate, context, parent) {}

bool CStackesLayoutDlg::OnInitDialog() {
    CAlignmentDlgBase::OnInitDialog();
    init_Headings({kHorzHeading, kVertHeading});
    using namespace ui;
    apply_Panes(wx(), vpane() << item(kHorzHeading, grow_h)
                              << (hpane() << item(kLeft) << item(kHorzCentred) << item(kRight))
                              << item(kVertHeading, grow_h)
                              << (hpane() << item(kTop) << item(kVertCentred) << item(kBottom))
                              << (hpane() << item(1) << item_growing() << item(2)));
    return true;
}

void CStackesLayoutDlg::DoDataExchange(ui::Exchange& exchange) {
    // Here too the list order is the value, so kRight gives 2 and kHorzCentred 1.
    exchange_Radio(exchange, {kLeft, kHorzCentred, kRight}, horizontal);
    exchange_Radio(exchange, {kTop, kVertCentred, kBottom}, vertical);
}

}  // namespace node
