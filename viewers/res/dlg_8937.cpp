// Template 8937: the size of a neighbourhood filter.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/OperationDialogs.h"

namespace {

using namespace viewers;
// ES_AUTOHSCROLL matters here because the size fields are only 27 units wide.
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Columns and rows are separate fields, so a filter need not be square; the check box beside them
// stands for equal sizes. Its label has to fit on one line, as it lacks BS_MULTILINE and is 10
// units high. It ends at x = 162 (100 + 62), level with the Cancel button (112 + 50).
constexpr ui::Item kItems[] = {
    {8337, ui::Ctl::Static, u"Filtergröße in pixel", {7, 7, 155, 8}},
    {8414, ui::Ctl::Static, u"x-Größe", {7, 21, 45, 8}},
    {8415, ui::Ctl::Static, u"y-Größe", {57, 21, 45, 8}},
    {CFilterSizeDlg::kColumns, ui::Ctl::Edit, u"", {7, 32, 27, 14}, kField},
    {CFilterSizeDlg::kRows, ui::Ctl::Edit, u"", {57, 32, 27, 14}, kField},
    {CFilterSizeDlg::kEqual, ui::Ctl::Check, u"&identisch", {100, 34, 62, 10}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"OK", {7, 59, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"Cancel", {112, 59, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kFilterSizeTemplate, {169, 80},        kStyle, 0,
                                     u"Filtergröße",      u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
