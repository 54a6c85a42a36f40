// Template 8877: the plug-in pane, the recent filters above all filters, the menu button beside the first
// label; menu 9070.
#include "TavDlgX/plugins/CPluginDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPluginDlg;

// These rectangles are only the starting layout, since OnInitDialog arranges the controls in
// panes. TVS_SHOWSELALWAYS keeps the selection visible when a tree loses the focus, which matters
// because the menu commands act on it.
constexpr ui::Item kPluginItems[] = {
    {P::kCacheLabel, ui::Ctl::Static, u"Cache", {2, 2, 60, 8}},
    {P::kMenuButton, ui::Ctl::Button, u"...", {64, 0, 14, 12}, WS_TABSTOP},
    {P::kCacheTree, ui::Ctl::TreeView, u"", {2, 14, 76, 40}, TVS_HASLINES | TVS_SHOWSELALWAYS | WS_TABSTOP},
    {P::kPluginLabel, ui::Ctl::Static, u"Plug-Ins", {2, 56, 60, 8}},
    {P::kPluginTree, ui::Ctl::TreeView, u"", {2, 66, 76, 60}, TVS_HASLINES | TVS_SHOWSELALWAYS | WS_TABSTOP},
};
constexpr ui::DialogTemplate kPlugin{kPluginTemplate, {80, 128}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kPluginItems};

// The commands use the constants of CPluginDlg, so handlers and menu share one definition.
constexpr res::MenuItem kPluginMenuItems[] = {
    {P::kEdit, u"&Bearbeiten"},
    {P::kApply, u"&Anwenden"},
    {P::kInformation, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {P::kFolder, u"&Plug-In Verzeichnis"},
};

}  // namespace

RES_DIALOG(kPlugin);
// The entries sit below one outer popup entry, not at the top level.
RES_MENU(P::kMenu, {0, u"&Popup", 0, kPluginMenuItems});
