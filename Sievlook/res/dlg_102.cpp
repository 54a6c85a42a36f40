// Template 102: the filter viewer's main dialog, the plug-in file's path beside "&Durchsuchen" over the tree
// of its filters; string 101 is the about item of the window's menu.
#include "Sievlook/CSievlookDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = sievlook::CSievlookDlg;

constexpr ui::Item kItems[] = {
    {D::kPath, ui::Ctl::Static, u"", {7, 9, 200, 8}},
    {D::kBrowse, ui::Ctl::Button, u"&Durchsuchen", {213, 7, 60, 14}, WS_TABSTOP},
    {D::kTree,
     ui::Ctl::TreeView,
     u"",
     {7, 26, 266, 140},
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 172, 50, 14}, WS_TABSTOP | WS_GROUP},
    {2, ui::Ctl::Button, u"&Abbruch", {223, 172, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {280, 193},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Sievlook",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({D::kAboutText, u"Inf&o \u00fcber Sievlook..."})
