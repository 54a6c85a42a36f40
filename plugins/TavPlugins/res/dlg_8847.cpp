// Template 8847: the information on one filter, its plug-in file and path in read-only fields.
#include "platform/resources/dialogs.h"
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"

namespace {

using D = plugins::CPluginInfoDlg;

// A read-only edit can still be scrolled and its text selected and copied, which suits long file
// paths.
constexpr DWORD kField = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Windows tabs through the controls in this order. The fields and the last button both end at 273
// (60 + 213 and 211 + 62), which leaves a margin of 7 in the dialog's width of 280.
constexpr ui::Item kItems[] = {
    {D::kModuleLabel, ui::Ctl::Static, u"Modul:", {7, 9, 50, 8}, SS_RIGHT},
    {D::kModule, ui::Ctl::Edit, u"", {60, 7, 213, 14}, kField},
    {D::kNameLabel, ui::Ctl::Static, u"Plug-In Name:", {7, 27, 50, 8}, SS_RIGHT},
    {D::kName, ui::Ctl::Edit, u"", {60, 25, 213, 14}, kField},
    {1, ui::Ctl::DefButton, u"OK", {7, 47, 50, 14}, WS_TABSTOP | WS_GROUP},
    {D::kInfo, ui::Ctl::Button, u"&Info \u00fcber ...", {143, 47, 62, 14}, WS_TABSTOP},
    {D::kSettings, ui::Ctl::Button, u"&Einstellungen", {211, 47, 62, 14}, WS_TABSTOP},
};

// The height of 68 is the end of the button row, 47 + 14 = 61, plus the same margin of 7.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {280, 68},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Plug-In Informationen",
    u"MS Sans Serif",
    8,
    kItems};

}  // namespace

RES_DIALOG(kDialog);
