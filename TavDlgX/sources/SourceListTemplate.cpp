// Template 8899: the source list pane, the list of cited sources beside the menu button and the counter
// (menu 9088); template 8805: the citations pane, the list pane above the source editor pane (menu 9031).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sources/CSourceListDlg.h"
#include "TavDlgX/sources/CSourceableDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using L = CSourceListDlg;
// Full-row select, track select and show selection always.
constexpr DWORD kTreeStyle = 0x1000 | 0x0200 | 0x0020 | WS_TABSTOP;
// Each rectangle is x, y, width, height, relative to the template. The button spans x 28 to 40 and
// the counter y 14 to 32, so both stay inside the 41 by 37 given below.
constexpr ui::Item kSourceListItems[] = {
    {L::kTree, ui::Ctl::TreeView, u"Tree1", {0, 0, 21, 26}, kTreeStyle},
    {L::kCount, ui::Ctl::Static, u"", {25, 14, 12, 18}},
    {L::kMenuButton, ui::Ctl::Button, u"", {28, 0, 12, 12}},
};
constexpr ui::DialogTemplate kSourceList{kSourceListTemplate, {41, 37}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                         kSourceListItems};

// An id of 0 with MF_SEPARATOR is a dividing line, not a command. The text after \t is only shown,
// so the key itself has to be handled elsewhere.
constexpr res::MenuItem kSourceListMenuItems[] = {
    {L::kCopy, u"&Kopieren\tStrg+C"},
    {L::kNew, u"&Neu"},
    {L::kFind, u"&Suchen"},
    {L::kEdit, u"&Bearbeiten"},
    {L::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {L::kReset, u"&Zur\u00fccksetzen"},
    {0, {}, MF_SEPARATOR},
    {L::kInformation, u"&Informationen"},
};

using S = CSourceableDlg;
// The order here is also the tab order: the editor comes before the list although it lies lower (y
// 58 against y 21). Both are the same Panelnub control and are told apart only by their ids.
constexpr ui::Item kSourceableItems[] = {
    {S::kMenuButton, ui::Ctl::Button, u"", {62, 3, 12, 12}},
    {S::kLabel, ui::Ctl::Static, u"&Quellen", {0, 2, 55, 8}},
    {S::kEditor, ui::Ctl::Control, u"", {7, 58, 58, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {S::kList, ui::Ctl::Control, u"", {1, 21, 58, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kSourceable{kSourceableTemplate, {74, 78}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                         kSourceableItems};

constexpr res::MenuItem kOrderItems[] = {
    {16563, u"Nach &vorne"},
    {16564, u"V&or"},
    {16565, u"&Zur\u00fcck"},
    {16566, u"Nach &hinten"},
};
// The entry with id 0 and kOrderItems opens a submenu; the other entries with id 0 are separators.
constexpr res::MenuItem kFieldMenuItems[] = {
    {16725, u"&Neu"},
    {16722, u"&Bearbeiten"},
    {57632, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {16790, u"&Validieren"},
    {0, u"0x3008", 0, kOrderItems},
    {57637, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

// The tables above have internal linkage, so these lines are what makes them available outside.
RES_DIALOG(kSourceList);
RES_DIALOG(kSourceable);
RES_MENU(L::kMenu, {0, u"0x300e", 0, kSourceListMenuItems});
RES_MENU(S::kMenu, {0, u"0x300e", 0, kFieldMenuItems});
