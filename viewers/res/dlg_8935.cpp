// Template 8935: the new picture size.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
// Without ES_NUMBER the fields accept any characters, not just digits; resize() itself answers a
// size below 1 with null.
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// BS_MULTILINE lets the long check box label wrap inside its 82 x 24 area; on one line it would be
// cut off at the dialog's edge. That area is centred at y = 40, next to the edit fields centred at
// 39.
constexpr ui::Item kItems[] = {
    {8337, ui::Ctl::Static, u"Bildgröße in pixel", {7, 7, 168, 8}},
    {8414, ui::Ctl::Static, u"x-Größe", {7, 21, 45, 8}},
    {8415, ui::Ctl::Static, u"y-Größe", {57, 21, 45, 8}},
    {CResizeDlg::kWidth, ui::Ctl::Edit, u"", {7, 32, 27, 14}, kField},
    {CResizeDlg::kHeight, ui::Ctl::Edit, u"", {57, 32, 27, 14}, kField},
    {CResizeDlg::kKeepRatio,
     ui::Ctl::Check,
     u"&Seitenverhältnis beibehalten",
     {93, 28, 82, 24},
     BS_MULTILINE | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 59, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {125, 59, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kResizeTemplate,     {182, 80},        kStyle, 0,
                                     u"Bildgröße ändern", u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
