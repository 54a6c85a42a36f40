// Template 8900: the statistics view, the selectors along the top and the chart below.
#include "TavDlgX/statistics/CStatsDlg.h"
#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kStatsItems[] = {
    {CStatsDlg::kStatisticLabel, ui::Ctl::Static, u"Statistiken", {4, 6, 40, 8}},
    {CStatsDlg::kStatisticSelector, ui::Ctl::ComboList, u"", {46, 4, 120, 100}},
    {CStatsDlg::kTypeLabel, ui::Ctl::Static, u"Typ", {172, 6, 20, 8}},
    {CStatsDlg::kTypeSelector, ui::Ctl::ComboList, u"", {194, 4, 70, 100}},
    {CStatsDlg::kFootnote, ui::Ctl::Static, u"", {270, 6, 40, 8}},
    {CStatsDlg::kMenuButton, ui::Ctl::Button, u"...", {314, 4, 16, 14}},
    {CStatsDlg::kChart, ui::Ctl::Custom, u"", {4, 22, 326, 120}, 0, 0, u"ChartCtrl"},
};
constexpr ui::DialogTemplate kStats{kStatsTemplate, {334, 146}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kStatsItems};

}  // namespace

RES_DIALOG(kStats);
