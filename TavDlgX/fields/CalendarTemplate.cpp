// Templates 8788, the calendar panel with its button, and 8789, the modal "Kalender".
#include "TavDlgX/fields/CCalendarDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// The static ends at 126 and the button spans 128 to 140, the panel's full width. SS_NOTIFY makes
// the static report mouse clicks to its parent.
constexpr ui::Item kPanelItems[] = {
    {kCalendarStatic, ui::Ctl::Static, u"", {0, 0, 126, 100}, SS_NOTIFY},
    {CCalendarPanel::kMenuButton, ui::Ctl::Button, u"", {128, 0, 12, 12}},
};
// WS_CHILD with DS_CONTROL lets the panel sit inside another dialog as if it were one of its
// controls.
constexpr ui::DialogTemplate kPanel{
    kCalendarPanelTemplate, {140, 100}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPanelItems};

// Ids 1 and 2 are IDOK and IDCANCEL. The second button ends at 106 + 50 = 156, flush with the
// calendar's right edge at 4 + 152.
constexpr ui::Item kDialogItems[] = {
    {kCalendarStatic, ui::Ctl::Static, u"", {4, 4, 152, 110}, SS_NOTIFY},
    {1, ui::Ctl::DefButton, u"&Ok", {4, 118, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {106, 118, 50, 14}},
};
constexpr ui::DialogTemplate kDialog{kCalendarTemplate,
                                     {160, 136},
                                     DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     0,
                                     u"Kalender",
                                     u"MS Sans Serif",
                                     8,
                                     kDialogItems};

}  // namespace

RES_DIALOG(kPanel);
RES_DIALOG(kDialog);
