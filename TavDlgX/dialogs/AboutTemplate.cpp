// Template 8777: "Info über Ostrelle", the icon and the product texts at the top left, the buttons at the
// top right, the links and the versions below.
#include "TavDlgX/dialogs/CAboutDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = CAboutDlg;
constexpr ui::Item kAboutItems[] = {
    {D::kIcon, ui::Ctl::Icon, u"", {7, 7, 20, 20}, SS_ICON},
    {D::kTitle, ui::Ctl::Static, u"", {34, 7, 140, 10}, SS_CENTER},
    {D::kBuildDate, ui::Ctl::Static, u"", {34, 19, 140, 8}, SS_CENTER},
    {D::kNote,
     ui::Ctl::Static,
     u"Ein Programm für Familienforscher.\nAlle Rechte vorbehalten.",
     {34, 30, 140, 18},
     SS_CENTER},
    {D::kLinksLabel, ui::Ctl::Static, u"Über das Internet verbinden mit ...", {7, 54, 222, 8}},
    {D::kLinks, ui::Ctl::ListView, u"", {7, 64, 222, 70}, LVS_LIST | LVS_SINGLESEL},
    {D::kVersionsLabel, ui::Ctl::Static, u"Versionsinformationen", {7, 140, 222, 8}},
    {D::kVersions,
     ui::Ctl::TreeView,
     u"",
     {7, 150, 222, 95},
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT},
    {1, ui::Ctl::DefButton, u"&OK", {180, 7, 50, 14}},
    {D::kHelp, ui::Ctl::Button, u"&Hilfe", {180, 24, 50, 14}},
    {D::kSystemInfo, ui::Ctl::Button, u"&System Info", {180, 41, 50, 14}},
};
constexpr ui::DialogTemplate kAbout{kAboutTemplate,
                                    {236, 252},
                                    DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                    0,
                                    u"Info über Ostrelle",
                                    u"MS Sans Serif",
                                    8,
                                    kAboutItems};

}  // namespace

RES_DIALOG(kAbout);
