// Template 8936: the mirror axis.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The radio ids skip 8449, so the choice cannot be worked out as an offset from 8448. WS_GROUP on
// the first radio button and on OK bounds the exclusive choice.
constexpr ui::Item kItems[] = {
    {8448, ui::Ctl::Radio, u"&horizontal", {7, 7, 131, 10}, WS_GROUP | WS_TABSTOP},
    {8450, ui::Ctl::Radio, u"&vertikal", {7, 20, 131, 10}},
    {8451, ui::Ctl::Radio, u"horizontal &und vertikal", {7, 34, 131, 10}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 52, 50, 14}, WS_GROUP | WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {88, 52, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kMirrorTemplate, {145, 73},        kStyle, 0,
                                     u"Spiegeln",     u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
