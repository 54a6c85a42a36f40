// Template 8932: the sequence layout's spacing, direction and alignment.
#include "TavNode/dialogs/LayoutDialogs.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CSeqLayoutDlg;

// Opens a radio group: WS_GROUP separates it from the items before, and the tab key enters the
// group here.
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;

// Direction and alignment are two separate groups only because kHorizontal and kLeftTop both have
// WS_GROUP; without it on kLeftTop, choosing an alignment would clear the direction. WS_GROUP on
// OK ends the second group. New radio buttons must go directly after those of their group.
constexpr ui::Item kItems[] = {
    {D::kSpacingLabel, ui::Ctl::Static, u"Abstand", {7, 9, 60, 8}, SS_RIGHT},
    {D::kSpacing, ui::Ctl::Edit, u"", {70, 7, 40, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kPercent, ui::Ctl::Static, u"%", {113, 9, 10, 8}},
    {D::kDirectionHeading, ui::Ctl::Static, u"Richtung", {7, 28, 190, 8}},
    {D::kHorizontal, ui::Ctl::Radio, u"horizontales Layout", {7, 40, 90, 10}, kFirstRadio},
    {D::kVertical, ui::Ctl::Radio, u"vertikales Layout", {100, 40, 90, 10}, BS_AUTORADIOBUTTON},
    {D::kAlignmentHeading, ui::Ctl::Static, u"Ausrichtung", {7, 56, 190, 8}},
    {D::kLeftTop, ui::Ctl::Radio, u"links/oben", {7, 68, 60, 10}, kFirstRadio},
    {D::kCentred, ui::Ctl::Radio, u"zentriert", {70, 68, 60, 10}, BS_AUTORADIOBUTTON},
    {D::kRightBottom, ui::Ctl::Radio, u"rechts/unten", {133, 68, 64, 10}, BS_AUTORADIOBUTTON},
    {1, ui::Ctl::DefButton, u"&OK", {7, 86, 50, 14}, WS_TABSTOP | WS_GROUP},
    {2, ui::Ctl::Button, u"&Abbruch", {147, 86, 50, 14}, WS_TABSTOP},
};

// 147 + 50 + 7 = 204 wide and 86 + 14 + 7 = 107 high.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {204, 107},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Sequentielle Objekte",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8932, u"Sequentielle Objekte"})
