// Template 8798: the generic host dialog, a dialog-hosting control above OK and Cancel (resizable).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// The positions leave a margin of 7 units on each side: 7 + 220 + 7 is the width of 234, and 122 +
// 14 + 7 the height of 143. The buttons carry the standard ids 1 (IDOK) and 2 (IDCANCEL).
constexpr ui::Item kGenericHostItems[] = {
    {kHostControlId, ui::Ctl::Control, u"", {7, 7, 220, 110}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {7, 122, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {177, 122, 50, 14}},
};
// The size has to follow the items: a taller hosting control moves the button row down and raises
// 143 by the same amount.
constexpr ui::DialogTemplate kGenericHost{kGenericHostTemplate,
                                          {234, 143},
                                          DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                          0,
                                          u"Bearbeiten",
                                          u"MS Sans Serif",
                                          8,
                                          kGenericHostItems};
RES_DIALOG(kGenericHost);

}  // namespace
