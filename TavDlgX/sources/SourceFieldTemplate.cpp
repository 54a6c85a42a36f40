// Template 8897: the source field pane, the read-only text of the citations beside the menu button; menu
// 9086, the pane's menu.
#include "TavDlgX/sources/CSourceDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CSourceDlg;
// ES_READONLY still lets the user select the text, but not type in it.
constexpr ui::Item kSourceFieldItems[] = {
    {D::kText, ui::Ctl::Edit, u"", {0, 0, 40, 12}, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
    {D::kMenuButton, ui::Ctl::Button, u"", {31, 0, 12, 12}},
};
// The width of 43 is the button's left edge plus its width, 31 + 12. WS_CHILD and DS_CONTROL let
// the pane sit inside another dialog.
constexpr ui::DialogTemplate kSourceField{
    kSourceFieldTemplate, {43, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kSourceFieldItems};

constexpr res::MenuItem kModeItems[] = {
    {D::kCompact, u"&Kompakt"},
    {D::kExtended, u"Erweitert"},
};
// Entries with id 0 are separators or, with kModeItems, the head of a submenu. The text after the
// tab only displays the shortcut and does not bind the key.
constexpr res::MenuItem kSourceFieldMenuItems[] = {
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kNew, u"&Neu"},
    {D::kFind, u"&Suchen"},
    {D::kEdit, u"&Bearbeiten"},
    {0, {}, MF_SEPARATOR},
    {D::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3007", 0, kModeItems},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kSourceField);
RES_MENU(D::kMenu, {0, u"0x300e", 0, kSourceFieldMenuItems});
