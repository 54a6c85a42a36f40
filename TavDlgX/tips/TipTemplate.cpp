// Template 8912: the tip panel, the browser beside the menu button and the next-tip button; menu 8201.
#include "TavDlgX/tips/CTipDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

constexpr ui::Item kTipItems[] = {
    {CTipDlg::kBrowser, ui::Ctl::Custom, u"", {2, 2, 110, 29}, 0, 0, u"WebBrowser"},
    {CTipDlg::kMenuButton, ui::Ctl::Button, u"...", {143, 2, 14, 12}, WS_TABSTOP},
    {CTipDlg::kNextButton, ui::Ctl::DefButton, u"&N\u00e4chster Tip", {115, 17, 42, 14}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kTip{kTipTemplate, {159, 33}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kTipItems};

constexpr res::MenuItem kTipMenuItems[] = {{CTipDlg::kNextButton, u"&N\u00e4chster Tip"}};

}  // namespace

RES_DIALOG(kTip);
RES_MENU(CTipDlg::kMenu, {0, u"&Popup", 0, kTipMenuItems});
