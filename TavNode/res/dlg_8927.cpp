// Template 8927: the gradient's colour list with its toolbar strip and the list of gradient kinds; menu
// 9026, the colour list's context menu; toolbar 9027.
#include "TavNode/dialogs/CGradientDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/resources/toolbars.h"

namespace {

using D = node::CGradientDlg;

// The colour list goes without LBS_SORT, so it keeps the order in which the colours are put in.
// The list of kinds is sorted, so an index there doesn't tell the order of insertion. The empty
// static between them is as high as the lists and marks the place of the toolbar.
constexpr ui::Item kItems[] = {
    {D::kColoursLabel, ui::Ctl::Static, u"Farben", {7, 7, 90, 8}},
    {D::kColours,
     ui::Ctl::ListBox,
     u"",
     {7, 17, 90, 100},
     LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {D::kToolbarPlace, ui::Ctl::Static, u"", {100, 17, 18, 100}},
    {D::kKindLabel, ui::Ctl::Static, u"Typ des Gradienten", {125, 7, 100, 8}},
    {D::kKinds,
     ui::Ctl::ListBox,
     u"",
     {125, 17, 100, 100},
     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 124, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {175, 124, 50, 14}, WS_TABSTOP},
};

// 175 + 50 + 7 = 232 wide and 124 + 14 + 7 = 145 high.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {232, 145},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Gradienten konfigurieren",
    u"MS Sans Serif",
    8,
    kItems};

// These four ids also appear in the toolbar below, so a command arrives with the same id from
// either; moving a colour up or down is offered by the toolbar only.
constexpr res::MenuItem kColourItems[] = {
    {D::kEdit, u"&Farbe bearbeiten"},
    {D::kInsert, u"Neue Farbe &einf\u00fcgen"},
    {D::kAppend, u"Neue Farbe &hinzuf\u00fcgen"},
    {D::kDelete, u"Farbe &l\u00f6schen"},
};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8927, u"Gradienten konfigurieren"})
RES_MENU(D::kMenu, {0, u"", MF_POPUP, kColourItems})
RES_TOOLBAR(D::kToolbar, 16, 15, D::kUp, D::kInsert, D::kDown, D::kEdit, D::kDelete, D::kInsert, D::kAppend)
