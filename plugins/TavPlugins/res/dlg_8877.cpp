// Template 8877: the plug-in selection, the filters in a tree beside the selected filter's settings button,
// picture and description, its class id below the tree; popup menu 1002 of the tree.
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "plugins/TavPlugins/dialogs/CPluginSelectDlg.h"

namespace {

using D = plugins::CPluginSelectDlg;

// Hot tracking and info tips of tree views.
constexpr DWORD TVS_TRACKSELECT = 0x0200, TVS_INFOTIP = 0x0800;
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                             TVS_TRACKSELECT | TVS_INFOTIP | TVS_FULLROWSELECT | WS_BORDER | WS_TABSTOP;

constexpr ui::Item kItems[] = {
    {D::kTreeLabel, ui::Ctl::Static, u"Verf\u00fcgbare Filter", {7, 7, 180, 8}},
    {D::kTree, ui::Ctl::TreeView, u"", {7, 18, 180, 130}, kTreeStyle},
    {D::kSettings, ui::Ctl::Button, u"&Einstellungen", {195, 18, 70, 14}, WS_TABSTOP},
    {D::kPicture, ui::Ctl::Static, u"", {203, 38, 54, 54}},
    {D::kDescription, ui::Ctl::Static, u"", {195, 98, 70, 50}},
    {D::kClassId, ui::Ctl::Static, u"", {7, 152, 180, 8}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 166, 50, 14}, WS_TABSTOP | WS_GROUP},
    {2, ui::Ctl::Button, u"&Abbruch", {215, 166, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {272, 187},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Genealogische Plug-Ins",
    u"MS Sans Serif",
    8,
    kItems};

constexpr res::MenuItem kPopupItems[] = {
    {D::kInformation, u"&Informationen"},
    {static_cast<UINT>(D::kSettings), u"&Einstellungen"},
    {D::kApply, u"&Anwenden"},
};

}  // namespace

RES_DIALOG(kDialog);
RES_MENU(D::kMenu, {0, u"&PopUp", MF_POPUP, kPopupItems})
