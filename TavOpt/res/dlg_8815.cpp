// Template 8815: the bitmap export size.
#include "TavOpt/dialogs/SizeDialogs.h"
#include "platform/resources/dialogs.h"

namespace {

using opt::CBitmapSizeDlg;

// Item order is also the tab order. WS_GROUP on the width radio opens the radio group and the
// height radio carries none, so the two exclude each other; a WS_GROUP on the second one would
// split them. Ids 1 and 2 are Win32's IDOK and IDCANCEL.
constexpr ui::Item kItems[] = {
    {CBitmapSizeDlg::kDimensions, ui::Ctl::Group, u"Dimensionen", {7, 7, 176, 50}},
    {CBitmapSizeDlg::kWidthGiven,
     ui::Ctl::Radio,
     u"&Breite vorgeben",
     {15, 21, 75, 10},
     WS_GROUP | WS_TABSTOP},
    {CBitmapSizeDlg::kHeightGiven, ui::Ctl::Radio, u"&Höhe vorgeben", {15, 37, 75, 10}},
    {CBitmapSizeDlg::kWidth, ui::Ctl::Edit, u"", {96, 19, 78, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CBitmapSizeDlg::kHeight, ui::Ctl::Edit, u"", {96, 35, 78, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CBitmapSizeDlg::kAntiAlias, ui::Ctl::Check, u"&Anti aliasing", {7, 63, 120, 10}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"OK", {7, 80, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {133, 80, 50, 14}},
};

// Sizes are in dialog units, with a margin of 7: Abbrechen ends at 133 + 50 = 183 across and 80 +
// 14 = 94 down, which makes the dialog 190 by 101.
constexpr ui::DialogTemplate kDialog{opt::kBitmapSizeTemplate,
                                     {190, 101},
                                     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     0,
                                     u"Bitmap-Export",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8815, u"Bitmap-Export"})
