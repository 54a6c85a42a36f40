/*
 * Edits a text with its font, size, angle, three colours, shadow and outline. The text, the
 * numbers and the boxes go through DoDataExchange; the colours and the font name live in special
 * controls that OnInitDialog fills and OnOK reads. enable_Controls ties the dependent controls to
 * their boxes, once at the start and again after a toggle.
 */
#include "TavNode/dialogs/CTextFieldDlg.h"

#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/DialogHelpers.h"
#include "model/IText.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

namespace {

// Pairs a picker's control id with the field it edits, through a pointer to member, so that one
// loop can fill the pickers and another can read them.
struct PickerField {
    int id;
    COLORREF CTextFieldDlg::*colour;
};

constexpr PickerField kPickers[] = {
    {CTextFieldDlg::kFontColour, &CTextFieldDlg::fontColour},
    {CTextFieldDlg::kShadowColour, &CTextFieldDlg::shadowColour},
    {CTextFieldDlg::kFrameColour, &CTextFieldDlg::frameColour},
};

}  // namespace

CTextFieldDlg::CTextFieldDlg(IUnknown* context, HWND parent) : CDlgBase(kTemplate, context, parent) {}

void CTextFieldDlg::prepare(ui::DialogBuilder& builder) {
    // These ids have to agree with kPickers. A colour added to one list only would either get no
    // picker or never be filled and read.
    use_ColourPickers(builder, {kFontColour, kShadowColour, kFrameColour});
}

bool CTextFieldDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    // The page must exist before the end of this method, where it is asked for IText and given the
    // font name.
    create_DialogControl(kFontNameKind, GetDlgItem(kFontPage), context());
    // A picker that cannot be found is skipped here and in OnOK, so its field keeps the caller's
    // colour.
    for (const PickerField& field : kPickers)
        if (CColourPicker* picker = colour_Picker(hwnd(), field.id)) picker->set_Colour(this->*field.colour);
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(), vpane() << (hpane() << (vpane() << item(kFontLabel) << item(kFontPage, grow_h))
                                          << (vpane() << item(kSizeLabel)
                                                      << (hpane() << item(kSize) << item(kPercent, centre))))
                              << (hpane() << item(kFontColourLabel, grow_h | centre) << item(kFontColour))
                              << (hpane() << item(kShadow, grow_h | centre) << item(kShadowColour))
                              << (hpane() << item(kOutline, grow_h | centre) << item(kInFront, centre)
                                          << item(kFrameColour))
                              << (hpane() << item(kAngleLabel, grow_h | centre) << item(kAngle))
                              << item(kTextLabel) << item(kText, grow)
                              << (hpane() << item(1) << item_growing() << item(2)));
    enable_Controls();
    on_Toggle(kShadow, [this] { enable_Controls(); });
    on_Toggle(kOutline, [this] { enable_Controls(); });
    ComPtr<IText> page;
    // A page that cannot show the font hands back no name on OK, and the field keeps its font.
    if (SUCCEEDED(query_ControlInterface(GetDlgItem(kFontPage), page)) && page)
        (void)page->put_Text(fontName.c_str());
    return true;
}

void CTextFieldDlg::DoDataExchange(ui::Exchange& exchange) {
    // Read into copies: a size out of range keeps the dialog open and takes no field.
    std::u16string shownText = text;
    unsigned shownSize = size;
    int shownShadow = shadow, shownOutline = outline, shownInFront = outlineInFront, shownAngle = angle;
    exchange.text(kText, shownText);
    exchange.number(kSize, shownSize);
    // The field's initial 0 lies outside this range, so a caller that sets no size leaves the user
    // to enter one before the values can be taken.
    exchange.range(kSize, shownSize, 1, 1000);
    exchange.check(kShadow, shownShadow);
    exchange.check(kOutline, shownOutline);
    exchange.check(kInFront, shownInFront);
    exchange.number(kAngle, shownAngle);
    // When the dialog is being filled, the copies are dropped here. When saving, a size of 1001
    // also holds back the text, the boxes and the angle.
    if (!exchange.saving() || exchange.failed()) return;
    text = shownText;
    size = shownSize;
    shadow = shownShadow;
    outline = shownOutline;
    outlineInFront = shownInFront;
    angle = shownAngle;
}

void CTextFieldDlg::OnOK() {
    for (const PickerField& field : kPickers)
        if (CColourPicker* picker = colour_Picker(hwnd(), field.id))
            this->*field.colour = picker->get_Colour();
    // The page lends the name as a pointer, which is copied into the field. A failed call, a null
    // or an empty name leaves fontName unchanged, so the text field is not left without a font.
    ComPtr<IText> page;
    const char16_t* name = nullptr;
    if (SUCCEEDED(query_ControlInterface(GetDlgItem(kFontPage), page)) && page &&
        SUCCEEDED(page->get_Text(&name)) && name && *name)
        fontName = name;
    CDlgBase::OnOK();
}

// Reads the boxes as shown, since the fields do not follow a click. The disabled controls keep
// their values, and OnOK still reads the colours from them.
void CTextFieldDlg::enable_Controls() {
    const bool outlined = is_Checked(hwnd(), kOutline);
    enable_Control(hwnd(), kShadowColour, is_Checked(hwnd(), kShadow));
    enable_Control(hwnd(), kFrameColour, outlined);
    enable_Control(hwnd(), kInFront, outlined);
}

}  // namespace node
