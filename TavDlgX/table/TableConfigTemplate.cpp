// Template 8904: the table configuration dialog, the field tree with its count and switch; menu 9104.
#include "TavDlgX/table/CTableConfigDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using T = CTableConfigDlg;
// Check boxes, buttons, lines, lines at the root, full-row selection and hot tracking.
constexpr DWORD kTreeStyle = 0x1307;
constexpr ui::Item kItems[] = {
    {T::kTreeLabel, ui::Ctl::Static, u"Konfiguration", {0, 0, 110, 8}},
    {T::kMenuButton, ui::Ctl::Button, u"", {112, 0, 12, 12}},
    {T::kTree, ui::Ctl::TreeView, u"", {0, 14, 124, 90}, kTreeStyle | WS_BORDER | WS_TABSTOP},
    {T::kCount, ui::Ctl::Static, u"", {0, 106, 124, 8}},
    {T::kTreeNote, ui::Ctl::Static, u"", {0, 116, 124, 8}},
    {T::kOnlyCommon, ui::Ctl::Check, u"Nur gemeinsame Felder", {0, 126, 124, 10}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kTableConfig{
    kTableConfigTemplate, {124, 136}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kItems};

constexpr res::MenuItem kMenuItems[] = {
    {T::kRefresh, u"Aktualisieren"}, {T::kExpand, u"Aufklappen"}, {T::kSelect, u"Ausw\u00e4hlen"},
    {T::kClear, u"Abw\u00e4hlen"},   {0, {}, MF_SEPARATOR},       {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kTableConfig);
RES_MENU(T::kMenu, {0, u"&Popup", 0, kMenuItems});
