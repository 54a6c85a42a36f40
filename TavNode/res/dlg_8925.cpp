// Template 8925: the picture background's picture page, tiling at a relative size or filling the area. The
// two radio buttons come one after the other, so that they form one group.
#include "Panelnub/PanelnubCtrl.h"
#include "TavNode/dialogs/CBitmapBackgroundDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CBitmapBackgroundDlg;

constexpr ui::Item kItems[] = {
    {D::kPage, ui::Ctl::Control, u"", {7, 7, 220, 120}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kTile,
     ui::Ctl::Radio,
     u"Hintergrund kacheln",
     {7, 134, 150, 10},
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {D::kFill,
     ui::Ctl::Radio,
     u"Hintergrund vollst\u00e4ndig mit dem Bild belegen",
     {7, 168, 200, 10},
     BS_AUTORADIOBUTTON},
    {D::kSizeLabel, ui::Ctl::Static, u"Relative Gr\u00f6\u00dfe [%]:", {19, 151, 70, 8}},
    {D::kSize, ui::Ctl::Edit, u"", {92, 149, 40, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kPercent, ui::Ctl::Static, u"%", {135, 151, 10, 8}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 186, 50, 14}, WS_TABSTOP | WS_GROUP},
    {2, ui::Ctl::Button, u"&Abbruch", {177, 186, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {234, 207},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Hintergrundbild konfigurieren",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8925, u"Hintergrundbild konfigurieren"})
