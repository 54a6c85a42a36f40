// Template 8931: the rotation angle and its direction.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
// ES_AUTOHSCROLL lets the user type an angle longer than the 40 unit box shows.
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// WS_GROUP on the first radio button and again on OK encloses the two directions in one group, so
// choosing one clears the other. Only the first has WS_TABSTOP; the arrow keys move between them.
// "Links" is the counter-clockwise choice, the direction that rotate() takes as a positive angle.
constexpr ui::Item kItems[] = {
    {8633, ui::Ctl::Static, u"Drehwinkel des Bildes um die Bildmitte in Grad", {7, 7, 172, 20}},
    {8634, ui::Ctl::Static, u"Winkel:", {7, 38, 43, 8}, SS_RIGHT},
    {CRotateDlg::kAngle, ui::Ctl::Edit, u"", {57, 35, 40, 14}, kField},
    {CRotateDlg::kCounterClockwise, ui::Ctl::Radio, u"&Links", {7, 51, 50, 28}, WS_GROUP | WS_TABSTOP},
    {CRotateDlg::kClockwise, ui::Ctl::Radio, u"&Rechts", {129, 51, 50, 28}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 83, 50, 14}, WS_GROUP | WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {129, 83, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kRotateTemplate, {186, 104},       kStyle, 0,
                                     u"Bild drehen",  u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
