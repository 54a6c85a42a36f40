// The main program's menus, accelerator tables and toolbars, as its resources hold them (German texts;
// popups named by a text number such as "0x300e").
#include <array>

#include "Quivet/res/MainResources.h"
#include "platform/resources/menus.h"
#include "platform/resources/toolbars.h"
#include "platform/ui/messages.h"

namespace {

using res::MenuItem;
// Id 0 and no text: the flag alone makes it a line. A popup entry has id 0 too, but carries a text
// and child items.
constexpr MenuItem kSeparator{0, {}, MF_SEPARATOR};

// The part after the tab is only a label. The key works through accelerator table 8942, so a
// shortcut changed here must be changed there too: Ctrl+N is 57600 in both.
constexpr MenuItem kFrameFile[] = {{57600, u"&Neu\tStrg+N"},
                                   {57601, u"Ö&ffnen...\tStrg+O"},
                                   kSeparator,
                                   {57606, u"Drucker&einrichtung..."},
                                   kSeparator,
                                   {57616, u"Letzte Datei", MF_GRAYED},
                                   kSeparator,
                                   {57665, u"&Beenden"}};
constexpr MenuItem kToolbarPlaceholder[] = {{16649, u""}};
constexpr MenuItem kFrameView[] = {{0, u"0x3013", 0, kToolbarPlaceholder}, {59393, u"S&tatusleiste"}};
// The ids do not rise in the order shown: the second entry is 16779, the fourth 16776. A skin's
// position cannot be had by subtracting the first id.
constexpr MenuItem kSkins[] = {{16775, u"&Standard"},
                               {16779, u"MS-&Office 10"},
                               {16778, u"&MAC ®"},
                               {16776, u"&Exotisch"},
                               {16780, u"Office 2003"}};
constexpr MenuItem kResets[] = {
    {16673, u"&Hinweistexte"}, {16674, u"&Dialogunterdrückung"}, {16675, u"&Oberflächeneinstellungen"}};
// Every language in its own name, in the order of the language indexes.
constexpr MenuItem kLanguages[] = {{16813, u"&Deutsch"},
                                   {16814, u"&English"},
                                   {16816, u"&Français"},
                                   {16815, u"&Dansk"},
                                   {16817, u"&Svensk"}};
// The three popups are the same arrays as in kDocExtras, so a skin, reset or language added to
// them appears in both menus. Single commands such as 16764 are written out in each table.
constexpr MenuItem kFrameExtras[] = {{0, u"0x3018", 0, kSkins},
                                     {0, u"0x3019", 0, kResets},
                                     {0, u"0x301e", 0, kLanguages},
                                     {16764, u"&Einstellungen"},
                                     {16787, u"&<Benutzerdefinierte Extras"}};
// Four entries share one text. Only the ids 16810, 16811, 8227 and 8228 tell them apart, so code
// that picks one has to go by id, not by label.
constexpr MenuItem kFrameHelp[] = {{57664, u"&Inf&o über Quivet..."},
                                   kSeparator,
                                   {16810, u"Update"},
                                   {16811, u"Update"},
                                   kSeparator,
                                   {8227, u"Update"},
                                   {8228, u"Update"}};

constexpr MenuItem kDocFile[] = {{57600, u"&Neu\tStrg+N"},
                                 {57601, u"Ö&ffnen...\tStrg+O"},
                                 {57602, u"&Schließen"},
                                 {57603, u"S&peichern\tStrg+S"},
                                 {57604, u"Speichern &unter..."},
                                 kSeparator,
                                 {16743, u"&Exportieren"},
                                 {57612, u"&Sen&den ..."},
                                 {16742, u"&Komprimieren"},
                                 kSeparator,
                                 {57607, u"&Drucken...\tStrg+P"},
                                 {57609, u"Sei&tenansicht"},
                                 {57606, u"Drucker&einrichtung..."},
                                 kSeparator,
                                 {57616, u"Letzte Datei", MF_GRAYED},
                                 kSeparator,
                                 {57665, u"&Beenden"}};
// Serves as submenu 0x3014 of the Edit menu and as popup menu 9033. Toolbar 9030 repeats the same
// seven commands in the same order, but as its own list that must be kept in step.
constexpr MenuItem kPersons[] = {{16427, u"&Neue Person"},
                                 {16413, u"Person &bearbeiten"},
                                 kSeparator,
                                 {16426, u"Neuen P&artner"},
                                 {16431, u"Neuen &Sohn"},
                                 {16422, u"Neue &Tochter"},
                                 {16421, u"Neues &Kind"},
                                 kSeparator,
                                 {16408, u"Person &löschen"}};
constexpr MenuItem kDocEdit[] = {{57643, u"&Rückgängig\tStrg+Z"},
                                 {57644, u"&Wiederholen\tStrg+Y"},
                                 kSeparator,
                                 {57635, u"&Ausschneiden\tStrg+X"},
                                 {57634, u"&Kopieren\tStrg+C"},
                                 {57637, u"E&infügen\tStrg+V"},
                                 kSeparator,
                                 {57636, u"&Suchen\tStrg+F"},
                                 {0, u"0x3014", 0, kPersons},
                                 {16732, u"&Eigenschaften"},
                                 {16731, u"&Filter anwenden"}};

// The seven items of a scope menu: its base id plus an offset.
template <UINT Base>
constexpr std::array<MenuItem, 7> scope_Items() {
    // The order shown is not the offset order: descendants (3) come before ancestors (2). With
    // Base 16553 the ids run 16554, 16556, 16555, then 16557 to 16560; Base itself is not used.
    // The outer two braces are std::array and the C array inside it, the third is the first item.
    return {{{Base + 1, u"&Person"},
             {Base + 3, u"&Nachfahren"},
             {Base + 2, u"&Vorfahren"},
             {Base + 4, u"Vor- und N&achfahren"},
             {Base + 5, u"A&lle Personen"},
             {Base + 6, u"A&uswahl"},
             {Base + 7, u"Personen&liste"}}};
}
// The six bases lie at least ten apart and each menu takes seven ids, so the ranges stay disjoint:
// 16554 to 16560 here, 16577 to 16583 for kScope12544. A base closer than seven to another would
// give two menus the same command id.
constexpr auto kScope12310 = scope_Items<16553>();
constexpr auto kScope12311 = scope_Items<16521>();
constexpr auto kScope12315 = scope_Items<16511>();
constexpr auto kScope12316 = scope_Items<16543>();
constexpr auto kScope12317 = scope_Items<16532>();
constexpr auto kScope12544 = scope_Items<16576>();
// The same five commands begin kCharts and end toolbar 9041, each time written out, so a new chart
// type has to be added in all three places.
constexpr MenuItem kChartTypes[] = {{16454, u"&Nachfahren"},
                                    {16453, u"&Vorfahren"},
                                    {16455, u"&Sanduhr"},
                                    {16456, u"&Krawatte"},
                                    {16457, u"&T-Shirt"}};
// The scope popups are named by the number of the popup menu with the same items: 0x3016 is 12310,
// 0x301B is 12315 and 0x3100 is 12544. Both use one item array, so a submenu and its popup menu
// cannot drift apart.
constexpr MenuItem kCharts[] = {
    {16454, u"&Nachfahren"},        {16453, u"&Vorfahren"},         {16455, u"&Sanduhr"},
    {16456, u"&Krawatte"},          {16457, u"&T-Shirt"},           kSeparator,
    {0, u"0x3016", 0, kScope12310}, {0, u"0x3017", 0, kScope12311}, {0, u"0x301B", 0, kScope12315},
    {0, u"0x301C", 0, kScope12316}, {0, u"0x3100", 0, kScope12544}};
constexpr MenuItem kDocView[] = {{0, u"0x3015", 0, kCharts},
                                 {0, u"0x3010", 0, kToolbarPlaceholder},
                                 kSeparator,
                                 {16644, u"&Personen"},
                                 {16684, u"&Anlagen"}};
constexpr MenuItem kDocExtras[] = {{0, u"0x3018", 0, kSkins},
                                   {0, u"0x3019", 0, kResets},
                                   {0, u"0x301e", 0, kLanguages},
                                   {16764, u"&Einstellungen"},
                                   kSeparator,
                                   {16782, u"&SoundEx Code"},
                                   {16769, u"&Plausibilität"}};
constexpr MenuItem kWindows[] = {{57648, u"Neues &Fenster"},
                                 {57650, u"Über&lappend"},
                                 {57651, u"&Nebeneinander"},
                                 {57649, u"&Symbole anordnen"}};
constexpr MenuItem kDocHelp[] = {{57664, u"Inf&o über Quivet..."},
                                 kSeparator,
                                 {16810, u"Update"},
                                 {16811, u"Update"},
                                 kSeparator,
                                 {8227, u"Update"},
                                 {8228, u"Update"}};

constexpr MenuItem kContext[] = {
    {57635, u"&Ausschneiden"}, {57634, u"&Kopieren"}, {57637, u"E&infügen"}, {16791, u"&Fenster..."}};
// The ten entries 16651 to 16660 have the same text, so an entry has to be found by its id. The
// rows above them are not in id order either: 16667 comes before 16666.
constexpr MenuItem kToolbarList[] = {
    {59392, u"Standard Symbolleiste"},
    {16661, u"&Überschrift"},
    {16663, u"&Suchleiste"},
    {16665, u"&Bildleiste"},
    {16667, u"&Outlookleiste"},
    {16666, u"&Personeninformationen"},
    {16664, u"&Hilfesystem"},
    {16668, u"&Tip des Tages ..."},
    {16669, u"&Aufgaben"},
    {16651, u"<Benutzer Symbolleiste>"},
    {16652, u"<Benutzer Symbolleiste>"},
    {16653, u"<Benutzer Symbolleiste>"},
    {16654, u"<Benutzer Symbolleiste>"},
    {16655, u"<Benutzer Symbolleiste>"},
    {16656, u"<Benutzer Symbolleiste>"},
    {16657, u"<Benutzer Symbolleiste>"},
    {16658, u"<Benutzer Symbolleiste>"},
    {16659, u"<Benutzer Symbolleiste>"},
    {16660, u"<Benutzer Symbolleiste>"},
};

}  // namespace

RES_MENU(8942, {0, u"0x300e", 0, kFrameFile}, {0, u"0x3000", 0, kFrameView}, {0, u"0x3010", 0, kFrameExtras},
         {0, u"0x3012", 0, kFrameHelp});
// Adds the Edit and Window popups to the four titles of menu 8942. The keys its labels announce,
// such as Ctrl+S for 57603, are in accelerator table 8942.
RES_MENU(8943, {0, u"0x300e", 0, kDocFile}, {0, u"0x300f", 0, kDocEdit}, {0, u"0x3000", 0, kDocView},
         {0, u"0x3010", 0, kDocExtras}, {0, u"0x3011", 0, kWindows}, {0, u"0x3012", 0, kDocHelp});
// On Windows a loaded menu resource is a bar, while a context menu needs a popup. The entries
// therefore sit under one top-level item, whose submenu is the one to show.
RES_MENU(9022, {0, u"_POPUP_", 0, kContext});
RES_MENU(9033, {0, u"&Popup", 0, kPersons});
RES_MENU(9071, {0, u"DUMMY", 0, kToolbarList});
RES_MENU(9101, {16754, u"<HISTORY>"});
RES_MENU(12310, {0, u"&Popup", 0, kScope12310});
RES_MENU(12311, {0, u"&Popup", 0, kScope12311});
RES_MENU(12314, {0, u"&Popup", 0, kChartTypes});
RES_MENU(12315, {0, u"&Popup", 0, kScope12315});
RES_MENU(12316, {0, u"&Popup", 0, kScope12316});
RES_MENU(12317, {0, u"&Popup", 0, kScope12317});
RES_MENU(12544, {0, u"&Popup", 0, kScope12544});

// The frame's keys. Ctrl+Y and Ctrl+F are in the table because the menu labels announce them.
RES_ACCELERATORS(8942, {FCONTROL, 'N', 57600}, {FCONTROL, 'O', 57601}, {FCONTROL, 'S', 57603},
                 {FCONTROL, 'P', 57607}, {FCONTROL, 'Z', 57643}, {FCONTROL, 'Y', 57644},
                 {FCONTROL, 'X', 57635}, {FCONTROL, 'C', 57634}, {FCONTROL, 'V', 57637},
                 {FCONTROL, 'F', 57636}, {FALT, VK_BACK, 57643}, {FSHIFT, VK_DELETE, 57635},
                 {FCONTROL, VK_INSERT, 57634}, {FSHIFT, VK_INSERT, 57637}, {0, VK_F6, 57680},
                 {FSHIFT, VK_F6, 57681}, {0, VK_ESCAPE, 16703});

// A 0 among the command ids marks a gap between groups, as an id of 0 does in a Windows toolbar.
RES_TOOLBAR(8942, 24, 24, 57600, 57601, 57603, 16742, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 57607, 0,
            57664, 57665);
RES_TOOLBAR(9041, 24, 24, 16743, 16760, 0, 16454, 16453, 16455, 16456, 16457);
RES_TOOLBAR(9030, 24, 24, 16427, 16413, 0, 16426, 0, 16431, 16422, 16421, 0, 16408);
RES_TOOLBAR(9075, 24, 24, 16567, 0, 57607, 16571, 0, 16563, 16564, 16570, 16565, 16566, 0, 16573);
RES_TOOLBAR(9047, 24, 24, 16447, 16446, 16448, 0, 16732, 16484, 16490, 0, 16476, 16477, 16487, 16482, 16485,
            0, 16470, 16471, 16472, 0, 16494, 16493, 16498, 16705);
// Each number is also that of a popup menu above: 12314 holds the chart types, the other five are
// scope menus.
RES_TOOLBAR(9060, 24, 24, 12314, 12310, 12311, 12315, 12316, 12544);
// Images only: the commands of menus that are on no toolbar.
RES_TOOLBAR(9048, 24, 24, 16779, 16390, 16389, 16387, 16388, 16386, 57612, 16769, 16813, 16814, 16816, 16815,
            16817, 57648, 57649, 57650, 57651, 57652, 57606, 57609);

namespace quivet {
// The reference to this function is what counts, not its body. A linker takes an object file out
// of a static library only when something needs a symbol in it; without a call the tables above
// could be left out of the program.
void link_MainMenus() {}
}  // namespace quivet
