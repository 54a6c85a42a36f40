// Template 8903: the table dialog, the configuration list and the menu button over the grid with the status
// beside it; menu 9095, the table's context menu.
#include "TavDlgX/table/CTableDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using T = CTableDlg;
constexpr ui::Item kTableItems[] = {
    {T::kTypeLabel, ui::Ctl::Static, u"Typ", {0, 0, 60, 8}},
    {T::kConfigurations, ui::Ctl::ComboList, u"", {0, 9, 150, 100}, 0x103},
    {T::kMenuButton, ui::Ctl::Button, u"", {154, 9, 12, 12}},
    {T::kGrid, ui::Ctl::Custom, u"", {0, 24, 150, 100}, 0, 0, u"MFCGridCtrl"},
    {T::kStatus, ui::Ctl::Static, u"", {154, 24, 12, 100}},
};
constexpr ui::DialogTemplate kTable{kTableTemplate, {166, 124}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kTableItems};

constexpr res::MenuItem kTableMenuItems[] = {
    {T::kCopy, u"&Kopieren\tStrg+C"},
    {T::kSelectAll, u"ID_EDIT_SELECT_ALL"},
    {0, {}, MF_SEPARATOR},
    {T::kFind, u"&Suchen"},
    {T::kChoose, u"&Ausw\u00e4hlen"},
    {T::kPersonList, u"&Personenliste"},
    {0, {}, MF_SEPARATOR},
    {T::kExportItem, u"&Export"},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kTable);
RES_MENU(T::kMenu, {0, u"0x300e", 0, kTableMenuItems});
