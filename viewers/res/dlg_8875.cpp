// Template 8875: the additional plug-in folders.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/PluginFoldersDlg.h"

namespace {

using namespace viewers;
// -1 is the customary Windows id for a static control that code does not address.
constexpr int kNoId = -1;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// LBS_NOTIFY makes the list report selection changes and double clicks to the dialog.
// LBS_NOINTEGRALHEIGHT keeps its height at 53 instead of shrinking it to whole rows, so its lower
// edge (19 + 53 = 72) stays level with that of the delete button (58 + 14). Buttons 1 and 2 carry
// the standard IDOK and IDCANCEL, which Enter and Esc trigger.
constexpr ui::Item kItems[] = {
    {8343, ui::Ctl::Static, u"Verzeichnis der Plugins", {7, 7, 153, 8}},
    {CPluginFoldersDlg::kList,
     ui::Ctl::ListBox,
     u"",
     {7, 19, 153, 53},
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {8344,
     ui::Ctl::Static,
     u"Wählen Sie die Verzeichnisse aus, die zusätzlich zu den Standard PhotoShop Verzeichnissen nach "
     u"Plugins "
     u"durchsucht werden sollen.",
     {7, 79, 153, 33}},
    {CPluginFoldersDlg::kBrowse, ui::Ctl::Button, u"&Durchsuchen", {174, 19, 50, 14}, WS_TABSTOP},
    {CPluginFoldersDlg::kDelete, ui::Ctl::Button, u"&Löschen", {174, 58, 50, 14}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 114, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {174, 114, 50, 14}, WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kPluginFoldersTemplate,  {231, 135},       kStyle, 0,
                                     u"Plugin Einstellungen", u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
