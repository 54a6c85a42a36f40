// Template 8911 (the tile print dialog) and its menu 9098.
#include "TavDlgX/tileprint/CTileDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using T = CTileDlg;

// Arrow keys work the button, but there is no style that ties it to a neighbouring field; the
// dialog writes the numbers itself.
constexpr DWORD kSpin = UDS_ARROWKEYS;
// Counts cannot be typed. They change through the arrows and commands, so no input has to be
// parsed here.
constexpr DWORD kCount = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;

// Rectangles are x, y, width and height in dialog units; each arrow pair starts where its field
// ends, as 231 + 30 = 261. They are starting places, since OnInitDialog() lays the controls out
// again. A new control therefore needs an entry there too. Empty texts are filled by update(), and
// ids 1 and 2 are IDOK and IDCANCEL, which close the dialog.
constexpr ui::Item kTileItems[] = {
    {T::kSummary, ui::Ctl::Static, u"", {7, 7, 198, 10}},
    {T::kMenuButton, ui::Ctl::Button, u"...", {210, 5, 14, 12}},
    {T::kPreview, ui::Ctl::Static, u"", {7, 20, 217, 170}, SS_SUNKEN},
    {T::kPaper, ui::Ctl::Static, u"", {231, 7, 106, 20}, SS_CENTER},
    {T::kSheetsLabel, ui::Ctl::Static, u"Seitenzahl", {231, 31, 45, 8}},
    {T::kSheets, ui::Ctl::Edit, u"", {231, 41, 30, 12}, kCount},
    {T::kSheetsSpin, ui::Ctl::Spin, u"", {261, 41, 10, 12}, kSpin},
    {T::kSizeLabel, ui::Ctl::Static, u"Schriftgr\u00f6\u00dfe", {280, 31, 50, 8}},
    {T::kSize, ui::Ctl::Combo, u"", {280, 41, 40, 80}, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {T::kSizeUnit, ui::Ctl::Static, u"pt", {323, 43, 12, 8}},
    {T::kFill, ui::Ctl::Check, u"Ostrelle exakt anpassen", {231, 58, 106, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {T::kInfo, ui::Ctl::Static, u"", {231, 72, 106, 48}},
    {T::kFirstLabel, ui::Ctl::Static, u"Seitenzahl", {231, 124, 45, 8}},
    {T::kFirst, ui::Ctl::Edit, u"", {231, 134, 30, 12}, kCount},
    {T::kFirstSpin, ui::Ctl::Spin, u"", {261, 134, 10, 12}, kSpin},
    {T::kSecondLabel, ui::Ctl::Static, u"Spaltenzahl", {280, 124, 50, 8}},
    {T::kSecond, ui::Ctl::Edit, u"", {280, 134, 30, 12}, kCount},
    {T::kSecondSpin, ui::Ctl::Spin, u"", {310, 134, 10, 12}, kSpin},
    {T::kCoverageLabel, ui::Ctl::Static, u"genutzter Druckbereich", {231, 152, 106, 8}},
    {T::kCoverage, ui::Ctl::Progress, u"", {231, 162, 70, 10}, PBS_SMOOTH},
    {T::kCoverageText, ui::Ctl::Static, u"", {305, 163, 32, 8}, SS_RIGHT},
    {1, ui::Ctl::DefButton, u"&OK", {231, 176, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {287, 176, 50, 14}},
};
// The size leaves a margin of 7 units: the last button ends at 287 + 50 = 337 of 344 and at 176 +
// 14 = 190 of 197. The thick frame makes the dialog resizable, which the growing panes make use
// of.
constexpr ui::DialogTemplate kTile{kTilePrintTemplate,
                                   {344, 197},
                                   DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                   0,
                                   u"Druckausgabe in Kacheln",
                                   u"MS Sans Serif",
                                   8,
                                   kTileItems};

// Serves both the menu button and the context menu. The ids have to match those in add_Commands().
constexpr res::MenuItem kTileMenuItems[] = {
    {T::kPrinterSetup, u"Drucker&einrichtung"},
    {0, {}, MF_SEPARATOR},
    {T::kReset, u"&Vorgabe"},
    {T::kFit, u"&Anpassen"},
    {T::kMorePages, u"&Mehr Seiten"},
    {T::kFewerPages, u"&Weniger Seiten"},
    {0, {}, MF_SEPARATOR},
    {57670, u"&Info"},
    {T::kHelpIndex, u"&Hilfe"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kTile);
RES_MENU(kTilePrintMenu, {0, u"0x3000", 0, kTileMenuItems});
