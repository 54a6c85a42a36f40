// Template 8827: the font field, the list of families with its button and the chosen name below.
#include "TavDlgX/fields/CFontDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// The list's owner-drawn entries of fixed height and its free height (the toolkit's list ignores both).
constexpr DWORD kOwnerDrawFixed = 0x0010, kNoIntegralHeight = 0x0400;

constexpr ui::Item kFontItems[] = {
    {CFontDlg::kList,
     ui::Ctl::ComboList,
     u"",
     {0, 0, 27, 80},
     kOwnerDrawFixed | CBS_SORT | CBS_HASSTRINGS | kNoIntegralHeight | WS_VSCROLL | WS_TABSTOP},
    {CFontDlg::kMenuButton, ui::Ctl::Button, u"", {28, 0, 12, 12}},
    {CFontDlg::kLabel, ui::Ctl::Static, u"", {0, 13, 40, 8}},
};
constexpr ui::DialogTemplate kFont{kFontTemplate, {40, 21}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kFontItems};

}  // namespace

RES_DIALOG(kFont);
