// Template 8901: "Statistik", the counts, the row and column lists with their totals, one cell, the three
// person lists, OK and Cancel.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/statistics/CStatInfoDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = CStatInfoDlg;
// The three person lists share the width: each host is 52 wide, at x 4, 60 and 114, so the last
// one ends at 166, level with the column list above. Items named through D can be addressed by the
// dialog class's constants; the literal ids belong to fixed captions and to the buttons, whose 1
// and 2 are the standard IDOK and IDCANCEL.
constexpr ui::Item kStatInfoItems[] = {
    {D::kInfoHeading, ui::Ctl::Static, u"Informationen", {4, 4, 54, 10}},
    {8644, ui::Ctl::Static, u"Zeilen:", {4, 16, 30, 8}},
    {D::kRowCount, ui::Ctl::Static, u"", {36, 16, 22, 8}},
    {8291, ui::Ctl::Static, u"Spalten:", {4, 26, 30, 8}},
    {D::kColumnCount, ui::Ctl::Static, u"", {36, 26, 22, 8}},
    {8312, ui::Ctl::Static, u"Anzahl:", {4, 36, 30, 8}},
    {D::kCount, ui::Ctl::Static, u"", {36, 36, 22, 8}},
    {8642, ui::Ctl::Static, u"Zeilen", {62, 4, 50, 8}},
    {D::kRows, ui::Ctl::ListBox, u"", {62, 14, 50, 50}},
    {D::kRowTotal, ui::Ctl::Static, u"", {62, 66, 50, 8}},
    {8285, ui::Ctl::Static, u"Spalten", {116, 4, 50, 8}},
    {D::kColumns, ui::Ctl::ListBox, u"", {116, 14, 50, 50}},
    {D::kColumnTotal, ui::Ctl::Static, u"", {116, 66, 50, 8}},
    {D::kCell, ui::Ctl::Static, u"", {4, 78, 162, 8}},
    {D::kPersonsHeading, ui::Ctl::Static, u"Personen", {4, 90, 54, 10}},
    {8712, ui::Ctl::Static, u"Insgesamt", {4, 102, 52, 8}},
    {D::kAllHost, ui::Ctl::Control, u"", {4, 112, 52, 70}, 0, 0, {}, &kPanelnubClsid},
    {8730, ui::Ctl::Static, u"Gültig", {60, 102, 52, 8}},
    {D::kCountedHost, ui::Ctl::Control, u"", {60, 112, 52, 70}, 0, 0, {}, &kPanelnubClsid},
    {8477, ui::Ctl::Static, u"Ungültig", {114, 102, 52, 8}},
    {D::kIgnoredHost, ui::Ctl::Control, u"", {114, 112, 52, 70}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&OK", {4, 188, 40, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {126, 188, 40, 14}},
};
// The size leaves a margin of 4 beyond the items: 166 + 4 = 170 across and 188 + 14 + 4 = 206
// down. An item moved or grown past that needs a larger size here.
constexpr ui::DialogTemplate kStatInfo{kStatInfoTemplate,
                                       {170, 206},
                                       DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       0,
                                       u"Statistik",
                                       u"MS Sans Serif",
                                       8,
                                       kStatInfoItems};

}  // namespace

// The tables above have internal linkage, so this line is what ties them to the rest of the
// program.
RES_DIALOG(kStatInfo);
