// Template 8803: the source editor pane, with the number, the base source and its menu button above the
// field tree and the field menu button, the side label, and the content with its edit button; menu 9087,
// the base-source menu (the field menu 9031 is the citations pane's).
#include "TavDlgX/sourceeditor/CEditSourceDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using E = CEditSourceDlg;
// Full-row select, info tips, track select and show selection always.
constexpr DWORD kTreeStyle = 0x1000 | 0x0800 | 0x0200 | 0x0020 | WS_BORDER | WS_TABSTOP;
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP;
constexpr ui::Item kEditSourceItems[] = {
    {E::kNumberLabel, ui::Ctl::Static, u"ID", {0, 3, 17, 8}},
    {E::kNumber, ui::Ctl::Edit, u"", {0, 11, 26, 14}, kReadOnly},
    {E::kBaseLabel, ui::Ctl::Static, u"&Basisquelle", {19, 2, 36, 8}},
    {E::kBase, ui::Ctl::Edit, u"", {16, 11, 45, 14}, kReadOnly},
    {E::kBaseButton, ui::Ctl::Button, u"", {62, 0, 12, 12}},
    {E::kFieldsLabel, ui::Ctl::Static, u"&Felder", {0, 23, 55, 8}},
    {E::kMenuButton, ui::Ctl::Button, u"", {62, 22, 12, 12}},
    {E::kTree, ui::Ctl::TreeView, u"Tree1", {0, 34, 60, 15}, kTreeStyle},
    {E::kSideLabel, ui::Ctl::Static, u"", {62, 43, 12, 18}},
    {E::kContentLabel, ui::Ctl::Static, u"&Inhalt", {0, 52, 62, 8}},
    {E::kContent, ui::Ctl::Edit, u"", {0, 64, 61, 14}, kReadOnly},
    {E::kEditButton, ui::Ctl::Button, u"", {62, 66, 12, 12}},
    {E::kOwnerLabel, ui::Ctl::Static, u"", {0, 70, 62, 8}},
};
constexpr ui::DialogTemplate kEditSource{kEditSourceTemplate, {74, 78}, WS_CHILD | DS_CONTROL, 0, u"",
                                         u"MS Sans Serif",    8,        kEditSourceItems};

constexpr res::MenuItem kBaseMenuItems[] = {
    {E::kNewBase, u"&Neu"},
    {E::kFindBase, u"Suchen"},
    {E::kEditBase, u"&Bearbeiten"},
    {0, {}, MF_SEPARATOR},
    {E::kRemoveBase, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {E::kCutBase, u"&Ausschneiden\tStrg+X"},
    {E::kCopyBase, u"&Kopieren\tStrg+C"},
    {E::kPasteBase, u"E&inf\u00fcgen\tStrg+V"},
};

}  // namespace

RES_DIALOG(kEditSource);
RES_MENU(E::kBaseMenu, {0, u"0x300e", 0, kBaseMenuItems});
