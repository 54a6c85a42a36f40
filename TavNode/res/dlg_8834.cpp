// Template 8834: the grid layout's cell counts and margins.
#include "TavNode/dialogs/CGridLayoutDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = node::CGridLayoutDlg;

// Shared by the four number edits. ES_AUTOHSCROLL lets the text run past the visible width, so a
// 30 unit margin field doesn't limit the number of digits.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The order of the items is also the tab order: both counts, both margins, then the buttons.
// Labels start 2 units below their edit (54 against 52) to line up with the text inside it. Ids 1
// and 2 are IDOK and IDCANCEL, which Enter and Esc send.
constexpr ui::Item kItems[] = {
    {D::kFirstLabel, ui::Ctl::Static, u"Seitenzahl", {7, 7, 80, 8}},
    {D::kFirstCount, ui::Ctl::Edit, u"", {7, 17, 80, 14}, kEdit},
    {D::kSecondLabel, ui::Ctl::Static, u"Spaltenzahl", {95, 7, 80, 8}},
    {D::kSecondCount, ui::Ctl::Edit, u"", {95, 17, 80, 14}, kEdit},
    {D::kBanner, ui::Ctl::Static, u"Hintergrund", {7, 38, 240, 10}},
    {D::kHorzLabel, ui::Ctl::Static, u"horizontaler Rand:", {7, 54, 62, 8}, SS_RIGHT},
    {D::kHorzMargin, ui::Ctl::Edit, u"", {72, 52, 30, 14}, kEdit},
    {D::kHorzPercent, ui::Ctl::Static, u"%", {105, 54, 10, 8}},
    {D::kVertLabel, ui::Ctl::Static, u"vertikaler Rand:", {120, 54, 62, 8}, SS_RIGHT},
    {D::kVertMargin, ui::Ctl::Edit, u"", {185, 52, 30, 14}, kEdit},
    {D::kVertPercent, ui::Ctl::Static, u"%", {218, 54, 10, 8}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 74, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {197, 74, 50, 14}, WS_TABSTOP},
};

// The size follows from the items plus a margin of 7: 197 + 50 + 7 = 254 wide and 74 + 14 + 7 = 95
// high.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {254, 95},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Sequentielle Objekte",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8834, u"Sequentielle Objekte"})
