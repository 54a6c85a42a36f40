// Template 8933: shear factors and shifts.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
// ES_AUTOHSCROLL lets a factor with many decimals run past the 40 unit box.
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The fields under "Verschiebung" are the shifts, those under "Skalierung" the shear factors. They
// stand here as x shift, x shear, y shift, y shear, whereas shear() takes both factors first and
// then both shifts. The y block is the x block moved down by 52 units (7 to 59, 19 to 71, 31 to
// 83), so change both together.
constexpr ui::Item kItems[] = {
    {8414, ui::Ctl::Group, u"x - Achse", {7, 7, 116, 45}},
    {8637, ui::Ctl::Static, u"Verschiebung", {16, 19, 52, 8}},
    {8636, ui::Ctl::Static, u"Skalierung", {71, 19, 52, 8}},
    {CShearDlg::kXShift, ui::Ctl::Edit, u"", {16, 31, 40, 14}, kField},
    {CShearDlg::kXShear, ui::Ctl::Edit, u"", {71, 31, 40, 14}, kField},
    {8415, ui::Ctl::Group, u"y - Achse", {7, 59, 116, 45}},
    {8639, ui::Ctl::Static, u"Verschiebung", {16, 71, 52, 8}},
    {8638, ui::Ctl::Static, u"Skalierung", {71, 71, 52, 8}},
    {CShearDlg::kYShift, ui::Ctl::Edit, u"", {16, 83, 40, 14}, kField},
    {CShearDlg::kYShear, ui::Ctl::Edit, u"", {71, 83, 40, 14}, kField},
    {1, ui::Ctl::DefButton, u"&OK", {7, 111, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {73, 111, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kShearTemplate, {130, 132},       kStyle, 0,
                                     u"Scherung",    u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
