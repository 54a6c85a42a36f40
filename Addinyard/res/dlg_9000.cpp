// Template 9000: the progress window of a filter run.
#include "Addinyard/progress/CProgressDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using addinyard::CProgressDlg;
constexpr DWORD kToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW

// Text and bar fill the width of 187 with margins of 7 (7 + 173 + 7); the button ends at 46 + 14 =
// 60, which leaves 7 below it. CProgressDlg finds the controls by id and class, so both must stay
// as it expects.
constexpr ui::Item kItems[] = {
    {CProgressDlg::kText, ui::Ctl::Static, u"", {7, 7, 173, 8}, SS_CENTER},
    {CProgressDlg::kBar, ui::Ctl::Progress, u"", {7, 23, 173, 14}, WS_BORDER},
    {CProgressDlg::kCancel, ui::Ctl::Button, u"&Cancel", {68, 46, 50, 14}},
};

// CProgressThread also reads the caption, as the title of its frame.
constexpr ui::DialogTemplate kDialog{CProgressDlg::kTemplate,
                                     {187, 67},
                                     WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                     kToolWindow,
                                     u"Progress",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
