// Template 8932: the predefined filters.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// WS_GROUP opens the radio group at 8403 and the one on OK closes it, so a filter added between
// them joins the same exclusive choice. The ids run from 8403 to 8413 without a gap, in the order
// shown. Rows are about 13 units apart, so another row also means moving the buttons down and
// raising the dialog height, now 153 + 14 + 7 = 174.
constexpr ui::Item kItems[] = {
    {8403, ui::Ctl::Radio, u"Prewitt 3x3 - vertikal", {7, 7, 172, 10}, WS_GROUP | WS_TABSTOP},
    {8404, ui::Ctl::Radio, u"Prewitt 3x3 - horizontal", {7, 20, 172, 10}},
    {8405, ui::Ctl::Radio, u"Sobel 3x3 - vertikal", {7, 33, 172, 10}},
    {8406, ui::Ctl::Radio, u"Sobel 3x3 - horizontal", {7, 46, 172, 10}},
    {8407, ui::Ctl::Radio, u"Laplace 3x3", {7, 59, 172, 10}},
    {8408, ui::Ctl::Radio, u"Laplace 5x5", {7, 72, 172, 10}},
    {8409, ui::Ctl::Radio, u"Gauß 3x3", {7, 85, 172, 10}},
    {8410, ui::Ctl::Radio, u"Gauß 5x5", {7, 98, 172, 10}},
    {8411, ui::Ctl::Radio, u"Hochpaß 3x3", {7, 111, 172, 10}},
    {8412, ui::Ctl::Radio, u"Hochpaß 5x5", {7, 125, 172, 10}},
    {8413, ui::Ctl::Radio, u"Schärfen 3x3", {7, 137, 172, 10}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 153, 50, 14}, WS_GROUP | WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {129, 153, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kFixedFilterTemplate,    {186, 174},       kStyle, 0,
                                     u"Vordefinierte Filter", u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
