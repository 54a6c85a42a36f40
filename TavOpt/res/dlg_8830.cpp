// Template 8830 and menu 9052: the person and chart kind of a graphic import.
#include "Panelnub/PanelnubCtrl.h"
#include "TavOpt/dialogs/CGraphicImportDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using opt::CGraphicImportDlg;

// Each caption with a mnemonic stands directly before the control it names, because Alt+E and
// Alt+P on a static move the focus to the next control that can take it. The person list is no
// window class of the system but a control named by its class id. LBS_NOINTEGRALHEIGHT keeps the
// list box at 66 units instead of shrinking it to whole rows.
constexpr ui::Item kItems[] = {
    {CGraphicImportDlg::kSettingsLabel, ui::Ctl::Static, u"&Einstellungen", {7, 7, 150, 8}},
    {CGraphicImportDlg::kChartKinds,
     ui::Ctl::ListBox,
     u"",
     {7, 17, 206, 66},
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CGraphicImportDlg::kMenuButton, ui::Ctl::Button, u"", {218, 17, 14, 14}, WS_TABSTOP},
    {CGraphicImportDlg::kPersonLabel, ui::Ctl::Static, u"&Person auswählen", {7, 90, 150, 8}},
    {CGraphicImportDlg::kPersons,
     ui::Ctl::Control,
     u"",
     {7, 100, 225, 100},
     WS_TABSTOP,
     0,
     {},
     &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {127, 207, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {182, 207, 50, 14}},
};

// The menu button ends at 218 + 14 = 232, in line with the person list and Abbrechen; the margin
// makes 239.
constexpr ui::DialogTemplate kDialog{
    opt::kGraphicImportTemplate,
    {239, 228},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Graphik importieren",
    u"MS Sans Serif",
    8,
    kItems};

constexpr res::MenuItem kChartItems[] = {
    {CGraphicImportDlg::kOpen, u"Ö&ffnen..."},
    {CGraphicImportDlg::kSave, u"S&peichern"},
    {CGraphicImportDlg::kGraphics, u"&Graphik"},
};

}  // namespace

RES_DIALOG(kDialog);
RES_MENU(opt::kGraphicImportMenu, {0, u"Graphik", 0, kChartItems});
RES_STRINGTABLE({8830, u"Graphik importieren"}, {4713, u"Bitte wählen Sie zunächst eine Person aus."})
