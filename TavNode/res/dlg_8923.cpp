// Template 8923: the stacked layout's horizontal and vertical alignment.
#include "TavNode/dialogs/LayoutDialogs.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CStackesLayoutDlg;

// Style of the button that opens a radio group. WS_GROUP starts a new group, and the automatic
// radio buttons clear each other only within their group; the arrow keys move inside it.
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;

// A group runs up to the next item with WS_GROUP, so the order matters: kTop ends the horizontal
// group and OK ends the vertical one. The two centred buttons use different access keys, Z and E,
// since both are on the same page.
constexpr ui::Item kItems[] = {
    {D::kHorzHeading, ui::Ctl::Static, u"Horizontale Ausrichtung", {7, 7, 190, 8}},
    {D::kLeft, ui::Ctl::Radio, u"&linksb\u00fcndig", {7, 19, 60, 10}, kFirstRadio},
    {D::kHorzCentred, ui::Ctl::Radio, u"&zentriert", {70, 19, 60, 10}, BS_AUTORADIOBUTTON},
    {D::kRight, ui::Ctl::Radio, u"&rechtsb\u00fcndig", {133, 19, 64, 10}, BS_AUTORADIOBUTTON},
    {D::kVertHeading, ui::Ctl::Static, u"Vertikale Ausrichtung", {7, 36, 190, 8}},
    {D::kTop, ui::Ctl::Radio, u"&oben", {7, 48, 60, 10}, kFirstRadio},
    {D::kVertCentred, ui::Ctl::Radio, u"z&entriert", {70, 48, 60, 10}, BS_AUTORADIOBUTTON},
    {D::kBottom, ui::Ctl::Radio, u"&unten", {133, 48, 64, 10}, BS_AUTORADIOBUTTON},
    {1, ui::Ctl::DefButton, u"&OK", {7, 66, 50, 14}, WS_TABSTOP | WS_GROUP},
    {2, ui::Ctl::Button, u"&Abbruch", {147, 66, 50, 14}, WS_TABSTOP},
};

// 147 + 50 + 7 = 204 wide and 66 + 14 + 7 = 87 high, in dialog units.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {204, 87},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Gestapelte Objekte",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8923, u"Gestapelte Objekte"})
