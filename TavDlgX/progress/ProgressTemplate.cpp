// Template 8879: the progress pane, its icon beside the action and message lines and "&Abbruch", the log
// list below; the pane adds the ranges' rows between them.
#include "TavDlgX/progress/CProgressDlg.h"
#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kProgressItems[] = {
    {CProgressDlg::kIcon, ui::Ctl::Icon, u"", {4, 4, 16, 16}, SS_ICON},
    {CProgressDlg::kAction, ui::Ctl::Static, u"", {26, 4, 100, 8}, SS_NOPREFIX},
    {CProgressDlg::kMessage, ui::Ctl::Static, u"", {26, 16, 100, 8}, SS_NOPREFIX},
    {CProgressDlg::kCancel, ui::Ctl::Button, u"&Abbruch", {136, 4, 50, 14}},
    {CProgressDlg::kLog,
     ui::Ctl::ListView,
     u"",
     {4, 30, 182, 50},
     LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDATA | WS_BORDER},
};
constexpr ui::DialogTemplate kProgress{kProgressTemplate, {190, 84}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kProgressItems};

}  // namespace

RES_DIALOG(kProgress);
