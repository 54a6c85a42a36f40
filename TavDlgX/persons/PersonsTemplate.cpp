// Template 8876: the persons page, its list with the menu button and the count beside it and the selected
// person below; menu 9069, the page's context menu.
#include "TavDlgX/persons/CPersonsPage.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPersonsPage;
// Places are x, y, width and height within the 69 by 37 template. The list ends at 55, a gap of 2
// follows, and the button at 57 is 12 wide and so ends at the right edge, 69. LVS_OWNERDATA means
// the list control stores no rows and asks the page for what it draws.
constexpr ui::Item kPersonsItems[] = {
    {P::kList, ui::Ctl::ListView, u"", {0, 0, 55, 27}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA},
    {P::kMenuButton, ui::Ctl::Button, u"", {57, 0, 12, 12}},
    {P::kCount, ui::Ctl::Static, u"", {57, 14, 12, 13}},
    {P::kSelectedPerson, ui::Ctl::Static, u"", {0, 29, 69, 8}},
    {P::kUnused, ui::Ctl::Static, u"", {0, 37, 1, 1}},
};
// DS_CONTROL lets keyboard navigation pass between the page's controls and those of the dialog
// around it.
constexpr ui::DialogTemplate kPersons{kPersonsTemplate, {69, 37}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kPersonsItems};

// These ids also stand as plain numbers in the page's view commands, so a change has to be made in
// both places.
constexpr res::MenuItem kViewItems[] = {
    {16387, u"&Gro\u00dfe Symbole"},
    {16388, u"&Kleine Symbole"},
    {16389, u"&Liste"},
    {16390, u"&Details"},
    {16386, u"&Normal"},
};
// The ids run on without a gap because the page's commands compute the sort mode from them.
constexpr res::MenuItem kSortItems[] = {
    {16393, u"Nach &Index"},      {16394, u"Nach &Datum"},  {16395, u"Nach &Vornamen"},
    {16396, u"Nach &Nachnamen"},  {16397, u"Nach &Geburt"}, {16398, u"Nach &Tod"},
    {16399, u"Nach &Beerdigung"}, {16400, u"Nach T&aufe"},
};
constexpr res::MenuItem kPageItems[] = {
    {P::kInformation, u"&Informationen"},
    {P::kRedraw, u"&Neuzeichnen\tF5"},
    {P::kFind, u"&Suchen"},
    {P::kAttachments, u"An&lagen"},
    {0, {}, MF_SEPARATOR},
    {P::kExport, u"&Export"},
    {P::kClipboard, u"&Clipboard"},
    {P::kReport, u"&Bericht"},
    {P::kStatistics, u"&Statistik"},
    {P::kTable, u"&Tabelle"},
    {P::kPlugins, u"&Plugins"},
    {0, {}, MF_SEPARATOR},
    {0, u"&Ansicht", MF_POPUP, kViewItems},
    {0, u"S&ortieren", MF_POPUP, kSortItems},
    {0, {}, MF_SEPARATOR},
    {57634, u"&Kopieren\tStrg+C"},
    {57637, u"&Einf\u00fcgen\tStrg+V"},
    {16711, u"&Standard"},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kPersons);
RES_MENU(P::kMenu, {0, u"0x300e", 0, kPageItems});
