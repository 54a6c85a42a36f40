// Template 8791: the date field, an edit with its menu button; menu 9029, the field's menu.
#include "TavDlgX/fields/CDateDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CDateDlg;
// The edit is narrow, so ES_AUTOHSCROLL is needed to type a date wider than the box. The button
// starts one unit after it and ends at 28 + 12 = 40, the template's width.
constexpr ui::Item kDateItems[] = {
    {D::kEdit, ui::Ctl::Edit, u"", {0, 0, 27, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kMenuButton, ui::Ctl::Button, u"", {28, 0, 12, 12}},
};
constexpr ui::DialogTemplate kDate{kDateTemplate, {40, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kDateItems};

// The entry with id 0 is only the dividing line and sends no command.
constexpr res::MenuItem kFieldItems[] = {
    {D::kPick, u"&Ausw\u00e4hlen"},
    {D::kReset, u"&Zur\u00fccksetzen"},
    {D::kCheck, u"&Validieren"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kDate);
RES_MENU(D::kMenu, {0, u"&Popup", 0, kFieldItems});
