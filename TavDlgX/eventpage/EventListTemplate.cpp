// Template 8809: the event list panel, the combo row above the event sheet, and its menu 9037.
#include "TavDlgX/eventpage/CEventListDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using L = CEventListDlg;
// OnInitDialog hides kTop and lays out the label, box and button by a sizer, so these rectangles
// do not decide their final places. The Custom entry is the one events_Box fetches as a
// wxBitmapComboBox.
constexpr ui::Item kEventListItems[] = {
    {L::kTop, ui::Ctl::Static, u"", {0, 0, 190, 2}},
    {L::kEventsLabel, ui::Ctl::Static, u"Ereignisse:", {2, 4, 40, 8}},
    {L::kEvents,
     ui::Ctl::Custom,
     u"",
     {44, 2, 130, 80},
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
     0,
     u"ComboBoxEx32"},
    {L::kMenuButton, ui::Ctl::Button, u"", {176, 2, 12, 12}},
};
constexpr ui::DialogTemplate kEventList{kEventListTemplate, {190, 120}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kEventListItems};

// Entries named through L have their handlers in CEventListDlg::add_Commands and are enabled
// there, apart from the separators with id 0. The entries given as plain numbers get no handler in
// that method.
constexpr res::MenuItem kEventListMenuItems[] = {
    {L::kNew, u"&Neu"},
    {L::kEdit, u"&Bearbeiten"},
    {57642, u"ID_EDIT_SELECT_ALL"},
    {0, {}, MF_SEPARATOR},
    {57633, u"ID_EDIT_CLEAR_ALL    \r\n"},
    {L::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {L::kApply, u"&\u00dcbernehmen"},
    {L::kValidate, u"&Validieren"},
    {0, {}, MF_SEPARATOR},
    {L::kAttachments, u"&Anlagen"},
    {16683, u"Ne&uzeichnen"},
    {0, {}, MF_SEPARATOR},
    {L::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kEventList);
RES_MENU(L::kMenu, {0, u"0x300e", 0, kEventListMenuItems});
