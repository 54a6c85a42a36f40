// Template 8924: the picture's print setup; the print setup control is made above the buttons.
#include "TavOpt/dialogs/CPicturePrintDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// Only the buttons are listed, at the lower right: 255 + 50 + 7 = 312 and 180 + 14 + 7 = 201. The
// space above 180 must stay free for the control made at run time.
constexpr ui::Item kItems[] = {
    {1, ui::Ctl::DefButton, u"OK", {200, 180, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {255, 180, 50, 14}},
};

constexpr ui::DialogTemplate kDialog{opt::kPicturePrintTemplate,
                                     {312, 201},
                                     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     0,
                                     u"Drucken",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8911, u"Seite einrichten"})
