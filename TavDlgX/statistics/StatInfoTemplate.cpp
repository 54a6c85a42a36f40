// Template 8901: "Statistik", the counts, the row and column lists with their totals, one cell, the three
// person lists, OK and Cancel.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/statistics/CStatInfoDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = CStatInfoDlg;
constexpr ui::Item kStatInfoItems[] = {
    {D::kInfoHeading, ui::Ctl::Static, u"Informationen", {7, 7, 90, 10}},
    {8644, ui::Ctl::Static, u"Zeilen:", {7, 20, 40, 8}},
    {D::kRowCount, ui::Ctl::Static, u"", {50, 20, 40, 8}},
    {8291, ui::Ctl::Static, u"Spalten:", {7, 31, 40, 8}},
    {D::kColumnCount, ui::Ctl::Static, u"", {50, 31, 40, 8}},
    {8312, ui::Ctl::Static, u"Anzahl:", {7, 42, 40, 8}},
    {D::kCount, ui::Ctl::Static, u"", {50, 42, 40, 8}},
    {8642, ui::Ctl::Static, u"Zeilen", {100, 7, 90, 8}},
    {D::kRows, ui::Ctl::ListBox, u"", {100, 17, 90, 60}},
    {D::kRowTotal, ui::Ctl::Static, u"", {100, 79, 90, 8}},
    {8285, ui::Ctl::Static, u"Spalten", {196, 7, 90, 8}},
    {D::kColumns, ui::Ctl::ListBox, u"", {196, 17, 90, 60}},
    {D::kColumnTotal, ui::Ctl::Static, u"", {196, 79, 90, 8}},
    {D::kCell, ui::Ctl::Static, u"", {7, 92, 279, 8}},
    {D::kPersonsHeading, ui::Ctl::Static, u"Personen", {7, 104, 90, 10}},
    {8712, ui::Ctl::Static, u"Insgesamt", {7, 117, 90, 8}},
    {D::kAllHost, ui::Ctl::Control, u"", {7, 127, 90, 80}, 0, 0, {}, &kPanelnubClsid},
    {8730, ui::Ctl::Static, u"Gültig", {100, 117, 90, 8}},
    {D::kCountedHost, ui::Ctl::Control, u"", {100, 127, 90, 80}, 0, 0, {}, &kPanelnubClsid},
    {8477, ui::Ctl::Static, u"Ungültig", {196, 117, 90, 8}},
    {D::kIgnoredHost, ui::Ctl::Control, u"", {196, 127, 90, 80}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&OK", {7, 213, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {236, 213, 50, 14}},
};
constexpr ui::DialogTemplate kStatInfo{kStatInfoTemplate,
                                       {293, 234},
                                       DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       0,
                                       u"Statistik",
                                       u"MS Sans Serif",
                                       8,
                                       kStatInfoItems};

}  // namespace

RES_DIALOG(kStatInfo);
