// Template 8921: the property dialog, the property grid with the menu button and the status text beside it.
#include "TavDlgX/info/CPropertyDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using P = CPropertyDlg;
constexpr ui::Item kPropertyItems[] = {
    {P::kGrid, ui::Ctl::Custom, u"", {0, 0, 150, 100}, WS_TABSTOP | WS_BORDER, 0, u"BCGPropertyCtrl"},
    {P::kMenuButton, ui::Ctl::Button, u"", {154, 0, 12, 12}},
    {P::kStatus, ui::Ctl::Static, u"", {154, 16, 12, 84}},
};
constexpr ui::DialogTemplate kProperty{kPropertyTemplate, {166, 100}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kPropertyItems};

}  // namespace

RES_DIALOG(kProperty);
