// Template 8786: the update dialog; the update list is made above the buttons.
#include "TavOpt/dialogs/CBitsUpdateDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// 1 and 2 are the standard ids of OK and Cancel. The right button ends at 255 + 50 = 305 and both
// at 100 + 14 = 114, a margin of 7 to each edge.
constexpr ui::Item kItems[] = {
    {1, ui::Ctl::DefButton, u"OK", {200, 100, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {255, 100, 50, 14}},
};

// WS_THICKFRAME lets the user resize the dialog.
constexpr ui::DialogTemplate kDialog{opt::kBitsUpdateTemplate,
                                     {312, 121},
                                     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     0,
                                     u"Aktualisierungen",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
