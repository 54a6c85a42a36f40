// Template 8867: the person filter dialog, its menu button above the filter tree.
#include "TavDlgX/filterdlg/CPersonFilterDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using F = CPersonFilterDlg;
// TVS_TRACKSELECT (hot tracking): kept in the control's style word, not drawn.
constexpr DWORD kTrackSelect = 0x0200;
constexpr ui::Item kPersonFilterItems[] = {
    {F::kMenuButton, ui::Ctl::Button, u"", {108, 0, 12, 12}},
    {F::kTree,
     ui::Ctl::TreeView,
     u"",
     {0, 14, 120, 86},
     TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | kTrackSelect | TVS_FULLROWSELECT | WS_BORDER},
};
constexpr ui::DialogTemplate kPersonFilter{
    kPersonFilterTemplate, {120, 100}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPersonFilterItems};

}  // namespace

RES_DIALOG(kPersonFilter);
