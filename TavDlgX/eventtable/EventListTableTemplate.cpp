// Template 8814: the event list table, the event chooser and the menu button over the event grid; menu 9037,
// the pane's menu.
#include "TavDlgX/eventtable/CEventListTableDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using T = CEventListTableDlg;
// The parts fill the 170 by 118 area of the template: the top row ends at 158 + 12 = 170 and the
// grid at 24 + 94 = 118, so a change of size has to be made in both places. The chooser's height
// of 100 includes its dropped-down list, not just the closed box.
constexpr ui::Item kEventTableItems[] = {
    {T::kTopStatic, ui::Ctl::Static, u"", {0, 0, 16, 8}},
    {T::kLabel, ui::Ctl::Static, u"Ereignisse:", {0, 10, 40, 8}, SS_RIGHT},
    {T::kChooser, ui::Ctl::Custom, u"", {44, 8, 110, 100}, CBS_DROPDOWNLIST | WS_TABSTOP, 0, u"ComboBoxEx32"},
    {T::kMenuButton, ui::Ctl::Button, u"", {158, 8, 12, 12}},
    {T::kGrid, ui::Ctl::Custom, u"", {0, 24, 170, 94}, WS_TABSTOP, 0, u"MFCGridCtrl"},
};
constexpr ui::DialogTemplate kEventTable{
    kEventListTableTemplate, {170, 118}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kEventTableItems};

// The ids are the dialog's own command constants, and separators carry id 0. The text after a tab
// only displays a shortcut; it does not bind the key.
constexpr res::MenuItem kEventTableMenuItems[] = {
    {T::kNew, u"&Neu"},
    {T::kEdit, u"&Bearbeiten"},
    {T::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {T::kSelectAll, u"ID_EDIT_SELECT_ALL"},
    {T::kClearAll, u"ID_EDIT_CLEAR_ALL    \r\n"},
    {T::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {T::kApply, u"&\u00dcbernehmen"},
    {T::kValidate, u"&Validieren"},
    {T::kAttachments, u"&Anlagen"},
    {T::kRedraw, u"Ne&uzeichnen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kEventTable);
RES_MENU(T::kMenu, {0, u"0x300e", 0, kEventTableMenuItems});
