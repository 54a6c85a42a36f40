// Template 8929: the text field's font name page, size, colours, shadow, outline, angle and text.
#include "Panelnub/PanelnubCtrl.h"
#include "TavNode/dialogs/CTextFieldDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CTextFieldDlg;

// For the single-line edits; the text itself is multiline and has its own style.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// BS_LEFTTEXT sets the box at the right end of the control. With x 7 and width 140 the shadow's
// box ends at 147, just before the colour button at 150.
constexpr DWORD kLeftCheck = BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP;

// ES_WANTRETURN makes Enter start a new line in the text; without it Enter would press OK. The
// text has no ES_AUTOHSCROLL, so long lines wrap at the edge. The font page is a control made from
// kPanelnubClsid, only 14 units high to fit the row of the size edit.
constexpr ui::Item kItems[] = {
    {D::kFontLabel, ui::Ctl::Static, u"Schriftart", {7, 7, 120, 8}},
    {D::kFontPage, ui::Ctl::Control, u"", {7, 17, 150, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kSizeLabel, ui::Ctl::Static, u"Gr\u00f6\u00dfe", {165, 7, 40, 8}},
    {D::kSize, ui::Ctl::Edit, u"", {165, 17, 40, 14}, kEdit},
    {D::kPercent, ui::Ctl::Static, u"%", {208, 19, 10, 8}},
    {D::kFontColourLabel, ui::Ctl::Static, u"Schriftfarbe", {7, 40, 140, 8}, SS_RIGHT},
    {D::kFontColour, ui::Ctl::Button, u"Schriftfarbe", {150, 38, 70, 14}, WS_TABSTOP},
    {D::kShadow, ui::Ctl::Check, u"&Schattenfarbe", {7, 58, 140, 10}, kLeftCheck},
    {D::kShadowColour, ui::Ctl::Button, u"Schattenfarbe", {150, 56, 70, 14}, WS_TABSTOP},
    {D::kOutline, ui::Ctl::Check, u"Schrift umranden", {7, 76, 90, 10}, kLeftCheck},
    {D::kInFront, ui::Ctl::Check, u"vorne", {100, 76, 45, 10}, kLeftCheck},
    {D::kFrameColour, ui::Ctl::Button, u"Rahmenfarbe", {150, 74, 70, 14}, WS_TABSTOP},
    {D::kAngleLabel, ui::Ctl::Static, u"Schriftwinkel in Grad:", {7, 94, 140, 8}, SS_RIGHT},
    {D::kAngle, ui::Ctl::Edit, u"", {150, 92, 40, 14}, kEdit},
    {D::kTextLabel, ui::Ctl::Static, u"Darzustellender Text", {7, 112, 120, 8}},
    {D::kText,
     ui::Ctl::Edit,
     u"",
     {7, 122, 213, 50},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 180, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {170, 180, 50, 14}, WS_TABSTOP},
};

// 170 + 50 + 7 = 227 wide and 180 + 14 + 7 = 201 high; a taller text field has to move the buttons
// and raise the height too.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {227, 201},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Text formatieren",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8929, u"Text formatieren"})
