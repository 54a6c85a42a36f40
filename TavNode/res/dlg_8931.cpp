// Template 8931: the object chooser's sorted list of classes with the class id line, the menu button and
// its text; menu 9028, the menu of the chooser's and the container dialog's lists.
#include "TavNode/dialogs/CChooseObjectDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = node::CChooseObjectDlg;

constexpr ui::Item kItems[] = {
    {D::kCaption, ui::Ctl::Static, u"Verf\u00fcgbare Objekte", {7, 7, 160, 8}},
    {D::kList,
     ui::Ctl::ListBox,
     u"",
     {7, 17, 160, 100},
     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kClassId, ui::Ctl::Static, u"", {7, 120, 160, 8}},
    {1, ui::Ctl::DefButton, u"&OK", {7, 134, 50, 14}, WS_TABSTOP},
    {D::kProperties, ui::Ctl::Button, u"&Eigenschaften", {80, 134, 60, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {163, 134, 50, 14}, WS_TABSTOP},
    {D::kMenuButton, ui::Ctl::Button, u"", {175, 17, 12, 12}, WS_TABSTOP},
    {D::kText, ui::Ctl::Static, u"", {175, 32, 38, 85}},
};

constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {220, 155},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Objekt ausw\u00e4hlen",
    u"MS Sans Serif",
    8,
    kItems};

constexpr res::MenuItem kListItems[] = {
    {D::kInformation, u"&Informationen"},
    {D::kOptions, u"&Optionen"},
};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8931, u"Objekt ausw\u00e4hlen"})
RES_MENU(D::kMenu, {0, u"", MF_POPUP, kListItems})
