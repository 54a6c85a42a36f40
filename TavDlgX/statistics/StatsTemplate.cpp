// Template 8900: the statistics view, the selectors along the top and the chart below.
#include "TavDlgX/statistics/CStatsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// Labels sit 2 lower than the selectors to line up with the text in the boxes. A selector's height
// of 100 includes its dropped list, so the closed box stays clear of the chart at y 22. The chart
// is created by class name, which must match the registered one.
constexpr ui::Item kStatsItems[] = {
    {CStatsDlg::kStatisticLabel, ui::Ctl::Static, u"Statistiken", {4, 6, 40, 8}},
    {CStatsDlg::kStatisticSelector, ui::Ctl::ComboList, u"", {46, 4, 120, 100}},
    {CStatsDlg::kTypeLabel, ui::Ctl::Static, u"Typ", {172, 6, 20, 8}},
    {CStatsDlg::kTypeSelector, ui::Ctl::ComboList, u"", {194, 4, 70, 100}},
    {CStatsDlg::kFootnote, ui::Ctl::Static, u"", {270, 6, 40, 8}},
    {CStatsDlg::kMenuButton, ui::Ctl::Button, u"...", {314, 4, 16, 14}},
    {CStatsDlg::kChart, ui::Ctl::Custom, u"", {4, 22, 326, 120}, 0, 0, u"ChartCtrl"},
};
// WS_CHILD with DS_CONTROL makes this a page inside another window, without frame or caption.
constexpr ui::DialogTemplate kStats{kStatsTemplate, {334, 146}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kStatsItems};

// Menu 9092: the chart's context menu.
constexpr res::MenuItem kChartItems[] = {
    {CStatsDlg::kCopy, u"&Kopieren\tStrg+C"},
    {CStatsDlg::kExport, u"&Exportieren"},
    {0, {}, MF_SEPARATOR},
    {CStatsDlg::kPersonList, u"&Personenliste"},
    {CStatsDlg::kPointPersons, u"Datenpunkt"},
    {CStatsDlg::kCountedPersons, u"&Ber\u00fccksichtigte Personen"},
    {CStatsDlg::kIgnoredPersons, u"Ignorierte Personen"},
    {0, {}, MF_SEPARATOR},
    {CStatsDlg::kRefresh, u"&Neuzeichnen\tF5"},
    {CStatsDlg::kInformation, u"&Informationen"},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kStats);
// Key names after a tab are display text only; Strg+C and F5 need their own key bindings.
RES_MENU(kStatsMenu, {0, u"0x300e", 0, kChartItems});
