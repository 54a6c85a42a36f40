// Templates 8852 (box picture layout), 8924 (zoom overview) and 8914 (person chart) with its menu 9100.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartpages/CLayoutDlg.h"
#include "TavDlgX/chartpages/CTreeGraphicsDlg.h"
#include "TavDlgX/chartpages/CZoomDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// Pages are child windows without a frame of their own. DS_CONTROL makes a dialog behave as part
// of its parent, so that Tab moves through its controls along with the parent's.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;

using L = CLayoutDlg;
// The right column ends at 164 + 90 = 254 and the preview at 19 + 120 = 139, which leaves a margin
// of 7 in the 261 by 146 page below. Changing a position here can mean changing that size too.
constexpr ui::Item kLayoutItems[] = {
    {L::kPreviewHeading, ui::Ctl::Static, u"Beispiel", {7, 7, 100, 10}},
    {L::kPreview, ui::Ctl::Control, u"", {7, 19, 150, 120}, 0, 0, {}, &kPanelnubClsid},
    {L::kTypeHeading, ui::Ctl::Static, u"Typ", {164, 7, 90, 10}},
    {L::kLayouter, ui::Ctl::ComboList, u"", {164, 19, 90, 60}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {L::kPictureRight, ui::Ctl::Check, u"rechts/unten", {164, 35, 90, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {L::kPerSex, ui::Ctl::Check, u"je nach Geschlecht", {164, 48, 90, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {L::kSizeHeading, ui::Ctl::Static, u"Bildgr\u00f6\u00dfe", {164, 63, 90, 10}},
    {L::kRatioWidth, ui::Ctl::Edit, u"", {164, 75, 26, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
    {L::kRatioColon, ui::Ctl::Static, u":", {192, 77, 6, 8}},
    {L::kRatioHeight, ui::Ctl::Edit, u"", {200, 75, 26, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
    {L::kPercent, ui::Ctl::Static, u"", {228, 77, 26, 8}, SS_RIGHT},
    {L::kSlider, ui::Ctl::Slider, u"", {164, 91, 90, 14}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kLayout{kLayoutTemplate,  {261, 146}, kPage,       WS_EX_CONTROLPARENT, u"",
                                     u"MS Sans Serif", 8,          kLayoutItems};

// The only control fills the template from edge to edge. A static receives mouse input only with
// SS_NOTIFY.
constexpr ui::Item kZoomItems[] = {
    {CZoomDlg::kNavigator, ui::Ctl::Static, u"", {0, 0, 24, 22}, SS_NOTIFY},
};
constexpr ui::DialogTemplate kZoom{kZoomTemplate, {24, 22}, kPage, 0, u"", u"MS Sans Serif", 8, kZoomItems};

using T = CTreeGraphicsDlg;
// The chart ends at 2 + 166 = 168 across and 16 + 110 = 126 down, and the menu button at 156 + 12
// = 168, leaving 2 units at the right and bottom of the 170 by 128 page.
constexpr ui::Item kTreeGraphicsItems[] = {
    {T::kCaption, ui::Ctl::Static, u"", {2, 3, 150, 8}},
    {T::kMenuButton, ui::Ctl::Button, u"...", {156, 2, 12, 12}},
    {T::kChart, ui::Ctl::Control, u"", {2, 16, 166, 110}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kTreeGraphics{
    kTreeGraphicsTemplate, {170, 128}, kPage, WS_EX_CONTROLPARENT, u"", u"MS Sans Serif", 8,
    kTreeGraphicsItems};

constexpr res::MenuItem kTreeGraphicsMenuItems[] = {
    {CTreeGraphicsDlg::kFind, u"&Suchen"},
};

}  // namespace

RES_DIALOG(kLayout);
RES_DIALOG(kZoom);
RES_DIALOG(kTreeGraphics);
RES_MENU(kTreeGraphicsMenu, {0, u"0x3000", 0, kTreeGraphicsMenuItems});
