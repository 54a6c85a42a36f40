// Template 8907: the task pane, an empty child that the pane fills; menu 8206, the pane's default content.
#include "TavDlgX/tasks/CTaskDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

constexpr ui::DialogTemplate kTask{kTaskTemplate, {44, 59}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, {}};

constexpr res::MenuItem kDefaultItems[] = {
    {CTaskDlg::kAbout, u"&Info \u00fcber Quivet..."},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kTask);
RES_MENU(CTaskDlg::kDefaultMenu, {0, u"&Popup", 0, kDefaultItems});
