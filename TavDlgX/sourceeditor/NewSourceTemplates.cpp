// Templates 8804, "Neue Quelle anlegen" with its menu 9083, and 8857, "Neue Quellenangabe".
#include "TavDlgX/sourceeditor/CEditSourceShortDlg.h"
#include "TavDlgX/sourceeditor/CNewSourceDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/ui/MessageBox.h"

namespace {

// Shared by both dialogs below; WS_THICKFRAME gives them a border the user can drag to resize.
constexpr DWORD kModalStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

using S = CEditSourceShortDlg;
// The menu button ends at 198 + 12 = 210, which leaves a margin of 7 in the width of 217.
constexpr ui::Item kShortItems[] = {
    {IDOK, ui::Ctl::DefButton, u"&Ok", {7, 44, 50, 14}},
    {IDCANCEL, ui::Ctl::Button, u"&Abbruch", {153, 44, 50, 14}},
    {S::kMenuButton, ui::Ctl::Button, u"", {198, 7, 12, 12}},
    {S::kLabel, ui::Ctl::Static, u"Quellentext", {61, 7, 117, 8}},
    // One line: the toolkit shows the cue text of single-line fields only.
    {S::kText, ui::Ctl::Edit, u"", {64, 20, 114, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};
constexpr ui::DialogTemplate kShort{kEditSourceShortTemplate, {217, 65},        kModalStyle, 0,
                                    u"Neue Quelle anlegen",   u"MS Sans Serif", 8,           kShortItems};

// The part after the tab is the shortcut shown beside the text; in a Win32 menu it is display only
// and binds no key.
constexpr res::MenuItem kShortMenuItems[] = {
    {S::kCopy, u"&Kopieren\tStrg+C"},
    {S::kPaste, u"E&inf\u00fcgen\tStrg+V"},
};

// Full-row select.
constexpr DWORD kTreeStyle = 0x1000 | WS_BORDER | WS_TABSTOP;
using N = CNewSourceDlg;
// The tree is empty in the template: CNewSourceDlg::fill_Kinds adds the kinds when the dialog
// opens, and OnInitDialog lays these four controls out again through apply_Panes.
constexpr ui::Item kKindItems[] = {
    {IDOK, ui::Ctl::DefButton, u"OK", {7, 54, 50, 14}},
    {IDCANCEL, ui::Ctl::Button, u"&Abbruch", {91, 54, 50, 14}},
    {N::kLabel, ui::Ctl::Static, u"Typ der Quellenangabe", {7, 7, 134, 8}},
    {N::kTree, ui::Ctl::TreeView, u"Tree1", {7, 17, 134, 29}, kTreeStyle},
};
constexpr ui::DialogTemplate kKind{kNewSourceTemplate,    {148, 75},        kModalStyle, 0,
                                   u"Neue Quellenangabe", u"MS Sans Serif", 8,           kKindItems};

}  // namespace

RES_DIALOG(kShort);
RES_MENU(S::kMenu, {0, u"0x300e", 0, kShortMenuItems});
RES_DIALOG(kKind);
