// Template 8934: the affine matrix: the first column of fields is the first row of coefficients.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The ids count across the rows while the coefficients run down the columns: 14006, 14008 and
// 14010 are c[0][0], c[0][1] and c[0][2]; 14007, 14009 and 14011 are c[1][0], c[1][1] and c[1][2].
// A plain shift by 10 in x is therefore 1 and 0 in the first row, 0 and 1 in the second, 10 and 0
// under "Verschiebung".
constexpr ui::Item kItems[] = {
    {8635, ui::Ctl::Static, u"Transformationsmatrix", {7, 7, 114, 8}},
    {8636, ui::Ctl::Static, u"Skalierung", {7, 24, 114, 8}},
    {14006, ui::Ctl::Edit, u"", {7, 35, 40, 14}, kField},
    {14007, ui::Ctl::Edit, u"", {81, 35, 40, 14}, kField},
    {14008, ui::Ctl::Edit, u"", {7, 55, 40, 14}, kField},
    {14009, ui::Ctl::Edit, u"", {81, 55, 40, 14}, kField},
    {8637, ui::Ctl::Static, u"Verschiebung", {7, 77, 114, 8}},
    {14010, ui::Ctl::Edit, u"", {7, 89, 40, 14}, kField},
    {14011, ui::Ctl::Edit, u"", {81, 89, 40, 14}, kField},
    {1, ui::Ctl::DefButton, u"&OK", {7, 115, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {71, 115, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kAffineTemplate,          {128, 136},       kStyle, 0,
                                     u"Affine Transformation", u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
