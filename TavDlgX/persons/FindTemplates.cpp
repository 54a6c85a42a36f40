// Templates 8820 (the person finder, with its menu 9040), 8821 (the selection dialog around it), 8822 (one
// search step) and 8823 (all steps).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "TavDlgX/persons/CFindResultDlg.h"
#include "TavDlgX/persons/CFindResultsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// The tree view's hot tracking (the toolkit has none; the style is kept for the template's sake).
constexpr DWORD kTrackSelect = 0x0200;

using F = CFindPersonDlg;
// Positions are in dialog units. The first two rows of controls end at the same right edge, 112:
// the menu button starts at 100 and is 12 wide, as is the spin control under it, and the page
// reaches it with 4 + 108. The category's height of 80 is the room for its dropped list, not the
// height of the closed box. The page item names the class of the control to create; the zeros and
// braces before it fill the fields in between.
constexpr ui::Item kFinderItems[] = {
    {F::kMaskLabel, ui::Ctl::Static, u"Suchmaske", {4, 4, 60, 8}},
    {F::kMask, ui::Ctl::Edit, u"", {4, 13, 60, 12}, ES_AUTOHSCROLL},
    {F::kCategoryLabel, ui::Ctl::Static, u"Suchkategorie", {68, 4, 44, 8}},
    {F::kCategory, ui::Ctl::ComboList, u"", {68, 13, 30, 80}, CBS_DROPDOWNLIST | WS_VSCROLL},
    {F::kMenuButton, ui::Ctl::Button, u"", {100, 13, 12, 12}},
    {F::kSearch, ui::Ctl::DefButton, u"&Suchen", {4, 29, 40, 14}},
    {F::kRefine, ui::Ctl::Button, u"&Verfeinern", {52, 29, 44, 14}},
    {F::kLevelSpin, ui::Ctl::Spin, u"Spin1", {100, 29, 12, 14}, UDS_WRAP | UDS_ARROWKEYS | UDS_HOTTRACK},
    {F::kResultLabel, ui::Ctl::Static, u"Suchergebnis", {4, 47, 60, 8}},
    {F::kLevelText, ui::Ctl::Static, u"", {68, 47, 44, 8}, SS_RIGHT},
    {F::kPage, ui::Ctl::Control, u"", {4, 57, 108, 75}, 0, 0, {}, &kPanelnubClsid},
    {F::kMatchCase,
     ui::Ctl::Check,
     u"&Gro\u00df/Kleinschreibung beachten",
     {4, 136, 108, 10},
     BS_AUTOCHECKBOX},
    {F::kSpare, ui::Ctl::Static, u"", {4, 146, 1, 1}},
};
// WS_CHILD with DS_CONTROL lets the finder sit inside another dialog and take part in its Tab
// order. The width is the items' right edge plus a margin: 112 + 4 = 116.
constexpr ui::DialogTemplate kFinder{kFindPersonTemplate, {116, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kFinderItems};

// kSearch and kRefine are also the ids of the two buttons, so a menu choice and a click arrive as
// the same command.
constexpr res::MenuItem kFinderMenu[] = {
    {F::kSearch, u"&Suchen"},
    {F::kRefine, u"&Verfeinern"},
    {0, {}, MF_SEPARATOR},
    {F::kFiner, u"&Feiner"},
    {F::kCoarser, u"&Grober"},
    {0, {}, MF_SEPARATOR},
    {F::kSourceSet, u"&Quellmenge"},
    {F::kResultSet, u"&Resultatmenge"},
    {F::kInformation, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

using R = CFindResultDlg;
// The captions are right-aligned and end at 74, the values start at 78, which keeps a gap of 4 in
// each row. Below them the two hosting controls span 4 to 76 and 80 to 152.
constexpr ui::Item kResultItems[] = {
    {R::kMaskCaption, ui::Ctl::Static, u"Suchmaske:", {4, 4, 70, 8}, SS_RIGHT},
    {R::kMask, ui::Ctl::Static, u"", {78, 4, 74, 8}},
    {R::kCaseCaption, ui::Ctl::Static, u"Gro\u00df-/Kleinschreibung:", {4, 14, 70, 8}, SS_RIGHT},
    {R::kCase, ui::Ctl::Static, u"", {78, 14, 74, 8}},
    {R::kCategoryCaption, ui::Ctl::Static, u"Kategorie:", {4, 24, 70, 8}, SS_RIGHT},
    {R::kCategory, ui::Ctl::Static, u"", {78, 24, 74, 8}},
    {R::kSourceLabel, ui::Ctl::Static, u"Quellmenge", {4, 36, 72, 8}},
    {R::kSourcePage, ui::Ctl::Control, u"", {4, 46, 72, 68}, 0, 0, {}, &kPanelnubClsid},
    {R::kHitsLabel, ui::Ctl::Static, u"Ergebnismenge", {80, 36, 72, 8}},
    {R::kHitsPage, ui::Ctl::Control, u"", {80, 46, 72, 68}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kResult{kFindResultTemplate, {156, 118}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kResultItems};

using L = CFindResultsDlg;
// TVS_SHOWSELALWAYS keeps the selected tree item marked while the focus is in the control on the
// right.
constexpr ui::Item kResultsItems[] = {
    {L::kTreeLabel, ui::Ctl::Static, u"Liste", {4, 4, 50, 8}},
    {L::kTree,
     ui::Ctl::TreeView,
     u"Tree1",
     {4, 14, 50, 66},
     TVS_SHOWSELALWAYS | kTrackSelect | TVS_FULLROWSELECT},
    {L::kStepLabel, ui::Ctl::Static, u"Ergebnis", {58, 4, 94, 8}},
    {L::kStep, ui::Ctl::Control, u"", {58, 14, 94, 66}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kResults{kFindResultsTemplate, {156, 84}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kResultsItems};

// Ids 1 and 2 are the standard IDOK and IDCANCEL, so Esc arrives as the command of the second
// button.
constexpr ui::Item kSelectItems[] = {
    {CFindDlg::kFinder, ui::Ctl::Control, u"", {5, 5, 176, 114}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {5, 127, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {131, 127, 50, 14}},
};
// Without WS_CHILD this is a window of its own around the finder, and WS_THICKFRAME makes it
// resizable.
constexpr ui::DialogTemplate kSelect{kFindDlgTemplate,
                                     {186, 148},
                                     DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     0,
                                     u"Person auswählen",
                                     u"MS Sans Serif",
                                     8,
                                     kSelectItems};

}  // namespace

// The tables above have internal linkage, so a template without a line here could not be reached
// from outside.
RES_DIALOG(kFinder);
RES_DIALOG(kSelect);
RES_DIALOG(kResult);
RES_DIALOG(kResults);
// The entries sit one level down, in a single popup at position 0, because a context menu is shown
// from a popup and not from a menu bar.
RES_MENU(F::kMenu, {0, u"&Popup", 0, kFinderMenu});
