// Template 8848: the person information pane, the picture pane beside the information heading with the
// menu button and the headings of the parents, partners and children; the trees are made with the window.
// Menu 9054: the pane's popup menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/info/CInfoDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using I = CInfoDlg;
constexpr ui::Item kInfoItems[] = {
    {I::kPicturePane, ui::Ctl::Control, u"", {2, 2, 50, 100}, 0, 0, {}, &kPanelnubClsid},
    {I::kInfoHeading, ui::Ctl::Static, u"Informationen", {56, 2, 38, 8}},
    {I::kMenuButton, ui::Ctl::Button, u"", {96, 2, 12, 10}},
    {I::kParentsHeading, ui::Ctl::Static, u"Eltern", {112, 2, 50, 8}},
    {I::kPartnersHeading, ui::Ctl::Static, u"Partner", {112, 36, 50, 8}},
    {I::kChildrenHeading, ui::Ctl::Static, u"Kinder", {112, 70, 50, 8}},
    {I::kStatus, ui::Ctl::Static, u"", {2, 108, 160, 9}, SS_RIGHT},
};
constexpr ui::DialogTemplate kInfo{kInfoTemplate, {165, 121}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kInfoItems};

constexpr res::MenuItem kInfoMenuItems[] = {
    {I::kExpand, u"&Aufklappen"},
    {I::kCollapse, u"&Zuklappen"},
    {0, {}, MF_SEPARATOR},
    {I::kHelp, u"Help"},
};

}  // namespace

RES_DIALOG(kInfo);
RES_MENU(I::kMenu, {0, u"0x300e", 0, kInfoMenuItems});
