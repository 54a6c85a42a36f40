// Template 8928: the standard container's background, margins, shadow and layout.
#include "TavNode/dialogs/CStdPaneDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CStdPaneDlg;

// For the two margin edits; the background name spells out its own style because it adds
// ES_READONLY.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The background name can be focused and copied but not typed over. LBS_SORT orders the layouts by
// their text, so code that fills or reads the list can't take an index for the order of insertion.
// BS_LEFTTEXT puts the shadow's box to the right of its text, on the side of the colour button.
constexpr ui::Item kItems[] = {
    {D::kBackgroundHeading, ui::Ctl::Static, u"Hintergrund", {7, 7, 240, 10}},
    {D::kBackgroundName,
     ui::Ctl::Edit,
     u"",
     {7, 20, 180, 14},
     ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP},
    {D::kChoose, ui::Ctl::Button, u"&W\u00e4hlen", {197, 20, 50, 14}, WS_TABSTOP},
    {D::kMarginHeading, ui::Ctl::Static, u"Hintergrund", {7, 40, 240, 10}},
    {D::kHorzLabel, ui::Ctl::Static, u"horizontaler Rand:", {7, 56, 62, 8}, SS_RIGHT},
    {D::kHorzMargin, ui::Ctl::Edit, u"", {72, 54, 30, 14}, kEdit},
    {D::kHorzPercent, ui::Ctl::Static, u"%", {105, 56, 10, 8}},
    {D::kVertLabel, ui::Ctl::Static, u"vertikaler Rand:", {120, 56, 62, 8}, SS_RIGHT},
    {D::kVertMargin, ui::Ctl::Edit, u"", {185, 54, 30, 14}, kEdit},
    {D::kVertPercent, ui::Ctl::Static, u"%", {218, 56, 10, 8}},
    {D::kShadow,
     ui::Ctl::Check,
     u"&Schattenfarbe",
     {7, 76, 100, 10},
     BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP},
    {D::kShadowColour, ui::Ctl::Button, u"Schattenfarbe", {177, 74, 70, 14}, WS_TABSTOP},
    {D::kLayoutHeading, ui::Ctl::Static, u"Layout Manager", {7, 94, 240, 10}},
    {D::kLayouts,
     ui::Ctl::ListBox,
     u"",
     {7, 107, 240, 60},
     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 174, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {197, 174, 50, 14}, WS_TABSTOP},
};

// Headings and list are 240 wide and end at 247, as do the right-hand buttons; the margin of 7
// makes 254. The height is 174 + 14 + 7 = 195.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {254, 195},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Objektcontainer",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8928, u"Objektcontainer"})
