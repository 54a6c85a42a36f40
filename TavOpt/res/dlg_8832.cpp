// Template 8832: the picture formats of an HTML export.
#include "TavOpt/dialogs/CGraphicsFormatDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = opt::CGraphicsFormatDlg;
// CBS_DROPDOWNLIST allows a choice from the list but no typed text, so no unknown format can be
// entered.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The combo height of 80 is that of the opened list; closed, it takes one line, which is why the
// next caption can stand at 37 although 18 + 80 = 98. The generations edit goes without ES_NUMBER,
// as that style would refuse the minus sign of -1.
constexpr ui::Item kItems[] = {
    {-1, ui::Ctl::Static, u"Graphikformat der Stammbäume", {7, 7, 170, 8}},
    {D::kChartFormat, ui::Ctl::Combo, u"", {7, 18, 170, 80}, kList},
    {-1, ui::Ctl::Static, u"Graphikformat aller anderen Graphiken", {7, 37, 170, 8}},
    {D::kOtherFormat, ui::Ctl::Combo, u"", {7, 48, 170, 80}, kList},
    {-1, ui::Ctl::Static, u"Generationen um eine Person (-1: alle):", {7, 69, 120, 8}},
    {D::kGenerations, ui::Ctl::Edit, u"", {132, 67, 45, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kDefaults, ui::Ctl::Button, u"&Standard", {7, 88, 50, 14}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"OK", {73, 88, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {127, 88, 50, 14}},
};
// The buttons end at 127 + 50 = 177 and 88 + 14 = 102; the margin of 7 gives 184 by 109.
constexpr ui::DialogTemplate kDialog{opt::kGraphicsFormatTemplate,
                                     {184, 109},
                                     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     0,
                                     u"Graphikformate",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8832, u"Graphikformate"}, {4411, u"GIF"}, {4412, u"JPEG"}, {4413, u"JPEG (progressiv)"},
                {4414, u"PNG"}, {4415, u"PNG (transparent)"})
