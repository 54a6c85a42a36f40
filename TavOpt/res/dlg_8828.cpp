// Template 8828 and menu 9042: the FTP settings.
#include "TavOpt/dialogs/CFtpSettingsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using opt::CFtpSettingsDlg;
constexpr int kNoId = -1;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The captions of login and password come before both edits, so that Tab goes straight from one
// edit to the other. ES_PASSWORD, added to the common field styles, masks what is typed.
// kRootLabel has an id of its own, which lets code reach this caption, unlike the others.
constexpr ui::Item kItems[] = {
    {kNoId, ui::Ctl::Static, u"FTP Server", {7, 7, 80, 8}},
    {CFtpSettingsDlg::kHost, ui::Ctl::Edit, u"", {7, 17, 170, 14}, kField},
    {kNoId, ui::Ctl::Static, u"Login", {7, 36, 80, 8}},
    {kNoId, ui::Ctl::Static, u"Passwort", {97, 36, 80, 8}},
    {CFtpSettingsDlg::kLogin, ui::Ctl::Edit, u"", {7, 46, 80, 14}, kField},
    {CFtpSettingsDlg::kPassword, ui::Ctl::Edit, u"", {97, 46, 80, 14}, kField | ES_PASSWORD},
    {CFtpSettingsDlg::kRootLabel, ui::Ctl::Static, u"FTP Server", {7, 65, 80, 8}},
    {CFtpSettingsDlg::kRoot, ui::Ctl::Edit, u"", {7, 75, 170, 14}, kField},
    {1, ui::Ctl::DefButton, u"OK", {7, 96, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {127, 96, 50, 14}},
};

// WS_THICKFRAME gives a sizing border, so 184 by 117 is only the size at the start.
constexpr ui::DialogTemplate kDialog{
    opt::kFtpSettingsTemplate,
    {184, 117},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"FTP-Einstellungen",
    u"MS Sans Serif",
    8,
    kItems};

// The tab in a text sets the shortcut apart in its own column. The entries with id 0 are separator
// lines and stand for no command.
constexpr res::MenuItem kFileItems[] = {
    {CFtpSettingsDlg::kNew, u"&Neu\tStrg+N"},
    {CFtpSettingsDlg::kOpen, u"Ö&ffnen...\tStrg+O"},
    {CFtpSettingsDlg::kSave, u"S&peichern\tStrg+S"},
    {0, {}, MF_SEPARATOR},
    {CFtpSettingsDlg::kCheck, u"Check"},
    {0, {}, MF_SEPARATOR},
    {CFtpSettingsDlg::kClose, u"&Schließen"},
};

}  // namespace

RES_DIALOG(kDialog);
RES_MENU(opt::kFtpSettingsMenu, {0, u"&Datei", 0, kFileItems});
RES_STRINGTABLE({8828, u"FTP-Einstellungen"}, {4534, u"FTP-Einstellungen"},
                {4423, u"Alle unterstützten Dateien"})
