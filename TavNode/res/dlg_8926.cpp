// Template 8926: the picture object's picture page, relative size and shadow colour.
#include "Panelnub/PanelnubCtrl.h"
#include "TavNode/dialogs/CPictureObjectDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CPictureObjectDlg;

// The first item is a control created from the class id kPanelnubClsid instead of a built-in
// window class. The check box and its colour button share a centre line: 155 + 10 / 2 and 153 + 14
// / 2 both give 160.
constexpr ui::Item kItems[] = {
    {D::kPage, ui::Ctl::Control, u"", {7, 7, 200, 120}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kSizeLabel, ui::Ctl::Static, u"Relative Gr\u00f6\u00dfe [%]:", {7, 136, 70, 8}, SS_RIGHT},
    {D::kSize, ui::Ctl::Edit, u"", {80, 134, 40, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kPercent, ui::Ctl::Static, u"%", {123, 136, 10, 8}},
    {D::kShadow, ui::Ctl::Check, u"&Schattenfarbe", {7, 155, 100, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::kShadowColour, ui::Ctl::Button, u"Schattenfarbe", {137, 153, 70, 14}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 174, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {157, 174, 50, 14}, WS_TABSTOP},
};

// The page and the right-hand buttons all end at 207, which with the margin of 7 gives the width
// of 214; the height is 174 + 14 + 7 = 195.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {214, 195},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Graphik formatieren",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8926, u"Graphik formatieren"})
