// Templates 8905, the table manager dialog with its list and the embedded configuration, and 8906, the
// modal "Konfigurationen"; menu 9096, the manager dialog's menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/table/CEditTableManagerDlg.h"
#include "TavDlgX/table/CTableManagerDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using M = CTableManagerDlg;
// The items fill the 124 by 150 template exactly: the button ends at 112 + 12 = 124, the host at
// 30 + 120 = 150. The list's height of 80 counts its dropped-down part, so it may reach over the
// host that starts at 30. CBS_SORT orders entries by text, so an index can shift when another
// entry is added.
constexpr ui::Item kManagerItems[] = {
    {M::kListLabel, ui::Ctl::Static, u"Konfigurationen", {0, 0, 110, 8}},
    {M::kMenuButton, ui::Ctl::Button, u"", {112, 0, 12, 12}},
    {M::kList, ui::Ctl::ComboList, u"", {0, 14, 124, 80}, CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {M::kConfigHost, ui::Ctl::Control, u"", {0, 30, 124, 120}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kManager{
    kTableManagerTemplate, {124, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kManagerItems};

// The host keeps a margin of 4 on both sides (4 + 132 + 4 = 140). The button ends flush with it at
// 86 + 50 = 136 and, at 158 + 14 = 172, leaves 4 below. Its id 1 is IDOK.
constexpr ui::Item kEditItems[] = {
    {CEditTableManagerDlg::kManagerHost, ui::Ctl::Control, u"", {4, 4, 132, 150}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {86, 158, 50, 14}},
};
constexpr ui::DialogTemplate kEdit{kEditTableManagerTemplate,
                                   {140, 176},
                                   DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                   0,
                                   u"Konfigurationen",
                                   u"MS Sans Serif",
                                   8,
                                   kEditItems};

constexpr res::MenuItem kMenuItems[] = {
    {M::kNew, u"&Neu...\tStrg+N"},
    {M::kOpen, u"\u00d6&ffnen...\tStrg+O"},
    {M::kSave, u"S&peichern\tStrg+S"},
    {M::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kManager);
RES_DIALOG(kEdit);
RES_MENU(M::kMenu, {0, u"&Popup", 0, kMenuItems});
