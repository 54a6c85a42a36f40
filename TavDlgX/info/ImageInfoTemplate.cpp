// Template 8846: "Bild(er) anzeigen", the image pane's dialog control above OK and Cancel.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/info/CImageInfoDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using F = CImageInfoDlg;
// In dialog units: the pane ends at x 7 + 114 = 121, and Cancel ends there too (71 + 50), so a
// change to the pane's width has to move that button. Ids 1 and 2 are the standard IDOK and
// IDCANCEL.
constexpr ui::Item kImageInfoItems[] = {
    {F::kPane, ui::Ctl::Control, u"", {7, 7, 114, 79}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {7, 92, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {71, 92, 50, 14}},
};
// The size leaves a margin of 7 right and below: 121 + 7 = 128, and 92 + 14 + 7 = 113.
constexpr ui::DialogTemplate kImageInfo{kImageInfoTemplate,
                                        {128, 113},
                                        DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                        0,
                                        u"Bild(er) anzeigen",
                                        u"MS Sans Serif",
                                        8,
                                        kImageInfoItems};

}  // namespace

RES_DIALOG(kImageInfo);
