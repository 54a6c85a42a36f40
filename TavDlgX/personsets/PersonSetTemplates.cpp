// Templates 8894 (the person list dialog), 8892 (the person set selection dialog) and 8801 (the new person
// dialog, with its menu 9082), 8891 (the merged person list dialog, with its menus 9055 to 9057).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/personsets/CListMergedDlg.h"
#include "TavDlgX/personsets/CSelectPersonManagerDlg.h"
#include "TavDlgX/personsets/CShortPersonEditDlg.h"
#include "TavDlgX/personsets/CShowPersonsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// WS_THICKFRAME gives the dialogs a sizing border, so the rectangles below are a starting layout;
// CShowPersonsDlg, for one, arranges its controls anew in panes when it opens.
constexpr DWORD kFrameStyle = DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The control with kPanelnubClsid starts as an empty host: CShowPersonsDlg finds it by kPersons
// and puts its page inside. The ids 1 and 2 are IDOK and IDCANCEL, the names its pane layout uses.
constexpr ui::Item kShowPersonsItems[] = {
    {CShowPersonsDlg::kPersons, ui::Ctl::Control, u"", {5, 5, 170, 170}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {5, 181, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {125, 181, 50, 14}},
};
// The size keeps a margin of 5 around the items: the page ends at 5 + 170 = 175 of 180, the
// buttons at 181 + 14 = 195 of 200. A change to an item's rectangle needs the same sum again.
constexpr ui::DialogTemplate kShowPersons{
    kShowPersonsTemplate, {180, 200},       kFrameStyle, 0,
    u"Personenliste",     u"MS Sans Serif", 8,           kShowPersonsItems};
RES_DIALOG(kShowPersons);

using S = CSelectPersonManagerDlg;
// The order of the items matters as well as their place: the mnemonic of a static text moves the
// focus to the next control that can take it, so kFinder has to follow the &Person label.
constexpr ui::Item kSelectItems[] = {
    {S::kCriteriaLabel, ui::Ctl::Static, u"Verf\u00fcgbare Kriterien", {5, 5, 170, 10}},
    {S::kCriteria, ui::Ctl::ListBox, u"", {5, 17, 170, 56}, WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {S::kPersonLabel, ui::Ctl::Static, u"&Person", {5, 77, 170, 10}},
    {S::kFinder, ui::Ctl::Control, u"", {5, 89, 170, 120}, 0, 0, {}, &kPanelnubClsid},
    {S::kUnplaced, ui::Ctl::Static, u"", {5, 212, 10, 8}, 0, 0, {}, nullptr, true},
    {1, ui::Ctl::DefButton, u"OK", {5, 215, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {125, 215, 50, 14}},
};
constexpr ui::DialogTemplate kSelect{
    kSelectPersonManagerTemplate, {180, 234},       kFrameStyle, 0,
    u"Kriterium ausw\u00e4hlen",  u"MS Sans Serif", 8,           kSelectItems};
RES_DIALOG(kSelect);

using N = CShortPersonEditDlg;
// The names stand in two columns, 5 to 120 and 129 to 244, and Cancel ends at 194 + 50 = 244 to
// line up with the right one. The automatic button takes U as its mnemonic because A belongs to
// &Abbruch.
constexpr ui::Item kNewPersonItems[] = {
    {N::kSexIcon, ui::Ctl::Icon, u"", {5, 14, 16, 16}, SS_ICON},
    {N::kNumberLabel, ui::Ctl::Static, u"Eindeutige ID", {26, 5, 60, 8}},
    {N::kNumber, ui::Ctl::Edit, u"", {26, 15, 60, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {N::kSexLabel, ui::Ctl::Static, u"Geschlecht", {92, 5, 70, 8}},
    {N::kSexList, ui::Ctl::Custom, u"", {92, 15, 70, 14}, CBS_DROPDOWNLIST | WS_TABSTOP, 0, u"ComboBoxEx32"},
    {N::kAutomatic, ui::Ctl::Button, u"A&utomatisch", {168, 15, 56, 14}, WS_TABSTOP},
    {N::kMenuButton, ui::Ctl::Button, u"", {232, 5, 12, 12}},
    {N::kFirstNameLabel, ui::Ctl::Static, u"Vorname", {5, 36, 115, 8}},
    {N::kFirstName, ui::Ctl::Control, u"", {5, 46, 115, 16}, 0, 0, {}, &kPanelnubClsid},
    {N::kSurnameLabel, ui::Ctl::Static, u"Nachname", {129, 36, 115, 8}},
    {N::kSurname, ui::Ctl::Control, u"", {129, 46, 115, 16}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {5, 72, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {194, 72, 50, 14}},
};
constexpr ui::DialogTemplate kNewPerson{
    kNewPersonTemplate,     {250, 92},        kFrameStyle, 0,
    u"Neue Person anlegen", u"MS Sans Serif", 8,           kNewPersonItems};
RES_DIALOG(kNewPerson);

// kAutomatic is also the id of the dialog's button, so the button and this entry raise the same
// command. Reset, find and paste use the shared edit commands of ui::commands.
constexpr res::MenuItem kNewPersonMenu[] = {
    {N::kAutomatic, u"&Automatisch"},
    {N::kReset, u"&Zur\u00fccksetzen"},
    {N::kFind, u"&Suchen\tStrg+F"},
    {N::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

using M = CListMergedDlg;
// Hot tracking (TVS_TRACKSELECT).
constexpr DWORD kTrackSelect = 0x0200;
// Shared by the positive and the negative tree, so both look and react alike. TVS_LINESATROOT is
// needed beside TVS_HASBUTTONS, as root entries would otherwise have no expand button.
constexpr DWORD kCheckTree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | kTrackSelect |
                             TVS_FULLROWSELECT | WS_BORDER | WS_TABSTOP;
constexpr ui::Item kMergedItems[] = {
    {1, ui::Ctl::DefButton, u"&OK", {5, 180, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {191, 180, 50, 14}},
    {M::kShowSelection, ui::Ctl::Button, u"&Auswahl anzeigen", {5, 5, 236, 14}, WS_TABSTOP},
    {M::kPositiveHeading, ui::Ctl::Static, u"Diese Personen ausw\u00e4hlen", {5, 24, 113, 8}},
    {M::kPositiveTree, ui::Ctl::TreeView, u"", {5, 34, 97, 110}, kCheckTree},
    {M::kPositiveMenuButton, ui::Ctl::Button, u"", {105, 34, 13, 13}},
    {M::kPositiveLabel, ui::Ctl::Static, u"", {107, 50, 9, 94}},
    {M::kPositiveNew, ui::Ctl::Button, u"&Neu", {5, 148, 40, 14}, WS_TABSTOP},
    {M::kPositiveDelete, ui::Ctl::Button, u"&L\u00f6schen", {48, 148, 40, 14}, WS_TABSTOP},
    {M::kPositiveRelatives, ui::Ctl::Check, u"&Partner und Nachkommen", {5, 165, 113, 10}, WS_TABSTOP},
    {M::kNegativeHeading, ui::Ctl::Static, u"Diese Personen NICHTausw\u00e4hlen", {128, 24, 113, 8}},
    {M::kNegativeTree, ui::Ctl::TreeView, u"", {128, 34, 97, 110}, kCheckTree},
    {M::kNegativeMenuButton, ui::Ctl::Button, u"", {228, 34, 13, 13}},
    {M::kNegativeLabel, ui::Ctl::Static, u"", {230, 50, 9, 94}},
    {M::kNegativeNew, ui::Ctl::Button, u"N&eu", {158, 148, 40, 14}, WS_TABSTOP},
    {M::kNegativeDelete, ui::Ctl::Button, u"L&\u00f6schen", {201, 148, 40, 14}, WS_TABSTOP},
    {M::kNegativeRelatives, ui::Ctl::Check, u"P&artner und Nachkommen", {128, 165, 113, 10}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kMerged{kListMergedTemplate,        {246, 199},       kFrameStyle, 0,
                                     u"Personen ausw\u00e4hlen", u"MS Sans Serif", 8,           kMergedItems};
RES_DIALOG(kMerged);

constexpr res::MenuItem kFileItems[] = {
    {M::kFileNew, u"&Neu\tStrg+N"},
    {M::kFileOpen, u"\u00d6&ffnen...\tStrg+O"},
    {M::kFileSave, u"S&peichern\tStrg+S"},
    {M::kFileSaveAs, u"Speichern &unter..."},
};
// The end entry carries the id 2, IDCANCEL, the same as the &Abbruch button, so it leaves the
// dialog by the Cancel path.
constexpr res::MenuItem kBarFileItems[] = {
    {M::kFileNew, u"&Neu\tStrg+N"},
    {M::kFileOpen, u"\u00d6&ffnen...\tStrg+O"},
    {M::kFileClose, u"&Schlie\u00dfen"},
    {M::kFileSave, u"S&peichern\tStrg+S"},
    {M::kFileSaveAs, u"Speichern &unter..."},
    {0, {}, MF_SEPARATOR},
    {2, u"&Beenden"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};
// The menu bar serves both sides at once and uses the command ids of the side menus, so one
// handler covers both places. Export is found in the side menus alone.
constexpr res::MenuItem kBarEntryItems[] = {
    {M::kNewPositive, u"Neuen &Positiveintrag"},
    {M::kDeletePositive, u"Positiveintrag &l\u00f6schen"},
    {M::kImportPositive, u"Positiveintrag &importieren"},
    {0, {}, MF_SEPARATOR},
    {M::kNewNegative, u"Neuen &Negativeintrag"},
    {M::kDeleteNegative, u"Negativeintrag &l\u00f6schen"},
    {M::kImportNegative, u"Negativeintrag &importieren"},
    {0, {}, MF_SEPARATOR},
    {M::kInformation, u"&Informationen"},
};
constexpr res::MenuItem kPositiveEntryItems[] = {
    {M::kNewPositive, u"&Neu"},
    {M::kDeletePositive, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {M::kImportPositive, u"&Importieren"},
    {M::kExportPositive, u"&Exportieren"},
};
constexpr res::MenuItem kNegativeEntryItems[] = {
    {M::kNewNegative, u"&Neu"},
    {M::kDeleteNegative, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {M::kImportNegative, u"&Importieren"},
    {M::kExportNegative, u"&Exportieren"},
};
// An entry with a table of its own opens that table as a submenu and therefore has the id 0. The
// file entries are shared by both sides, the entry tables are not.
constexpr res::MenuItem kPositiveSide[] = {
    {0, u"0x300e", 0, kFileItems},
    {0, u"0x300f", 0, kPositiveEntryItems},
    {M::kInfoPositive, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};
constexpr res::MenuItem kNegativeSide[] = {
    {0, u"0x300e", 0, kFileItems},
    {0, u"0x300f", 0, kNegativeEntryItems},
    {M::kInfoNegative, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_MENU(M::kMenuBar, {0, u"0x300e", 0, kBarFileItems}, {0, u"0x300f", 0, kBarEntryItems});
// The side menus: their items form one popup.
RES_MENU(M::kPositiveMenu, {0, u"", 0, kPositiveSide});
RES_MENU(M::kNegativeMenu, {0, u"", 0, kNegativeSide});
RES_MENU(N::kMenu, {0, u"0x300f", 0, kNewPersonMenu});
