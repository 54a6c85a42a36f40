// Template 8902 (the event symbols page) and its menu 9094.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartopts/CSymbolsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using S = CSymbolsDlg;

// LBS_SORT orders the list by text, so a row's index does not tell when it was added. LBS_NOTIFY
// is what makes the list report selection changes and double clicks to the page. The lower edge is
// 73 + 80 = 153, which leaves 7 of the template's 160.
constexpr ui::Item kSymbolsItems[] = {
    {S::kCodeLine, ui::Ctl::Static, u"", {7, 7, 150, 10}},
    {S::kMenuButton, ui::Ctl::Button, u"...", {162, 5, 14, 12}},
    {S::kFontHeading, ui::Ctl::Static, u"Symbolschriftart", {7, 21, 169, 10}},
    {S::kFontPage, ui::Ctl::Control, u"", {7, 33, 169, 24}, 0, 0, {}, &kPanelnubClsid},
    {S::kMapHeading, ui::Ctl::Static, u"Ereignis-/Symbol Zuordnung", {7, 61, 169, 10}},
    {S::kList,
     ui::Ctl::ListBox,
     u"",
     {7, 73, 120, 80},
     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {S::kSymbol, ui::Ctl::Edit, u"", {132, 73, 44, 20}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};
// A child page without a caption; DS_CONTROL joins its controls to the host's Tab order.
constexpr ui::DialogTemplate kSymbols{kSymbolsTemplate, {183, 160}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kSymbolsItems};

// The entries with id 0 are separators and send no command.
constexpr res::MenuItem kSymbolsMenuItems[] = {
    {CSymbolsDlg::kCharMap, u"&Zeichentabelle"},
    {0, {}, MF_SEPARATOR},
    {CSymbolsDlg::kSymbolPreset, u"&Symbol"},
    {CSymbolsDlg::kTextPreset, u"&Normaler Text"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kSymbols);
RES_MENU(kSymbolsMenu, {0, u"0x3000", 0, kSymbolsMenuItems});
