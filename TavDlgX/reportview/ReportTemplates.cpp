// Templates 8836 (the report view), 8887 (the index pane) and 8829 (the page dialog); menus 9049 and 9075.
#include <wx/window.h>

#include "TavDlgX/reportview/CHtmlDlg.h"
#include "TavDlgX/reportview/CReportDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/ui/dialogs/ControlClasses.h"

namespace {

// Templates name the browser by its window class; the report dialogs make their own browser in its place.
const ui::ControlClassRegistration kBrowserClass(u"WebBrowser",
                                                 [](wxWindow* parent, int id, const ui::Item&) {
                                                     // A plain window with the item's id and parent holds
                                                     // the place, and the parent destroys it as its
                                                     // child.
                                                     return new wxWindow(parent, id);
                                                 });

using H = CHtmlDlg;
using R = CReportDlg;

// The three lists stand side by side, each 100 units wide with a gap of 6: 4 + 100 + 6 gives 110,
// and 110 + 100 + 6 gives 216. Their labels share the left edges, so a changed width has to move
// both rows.
constexpr ui::Item kHtmlItems[] = {
    {H::kListTypeLabel, ui::Ctl::Static, u"Listentyp", {4, 4, 100, 8}},
    {H::kListType, ui::Ctl::ComboList, u"", {4, 14, 100, 100}, WS_TABSTOP},
    {H::kIndexLabel, ui::Ctl::Static, u"Weitere Einstellungen", {110, 4, 100, 8}},
    {H::kIndexKind, ui::Ctl::ComboList, u"", {110, 14, 100, 100}, WS_TABSTOP},
    {H::kFormatLabel, ui::Ctl::Static, u"Ausgabeformat", {216, 4, 100, 8}},
    {H::kFormat, ui::Ctl::ComboList, u"", {216, 14, 100, 100}, WS_TABSTOP},
    {H::kMenuButton, ui::Ctl::Button, u"...", {376, 12, 18, 14}, WS_TABSTOP},
    {H::kBrowser, ui::Ctl::Custom, u"", {4, 32, 200, 120}, 0, 0, u"WebBrowser"},
    {H::kStatus, ui::Ctl::Static, u"", {386, 32, 10, 224}},
};
// A child pane without caption or frame. DS_CONTROL lets the keyboard move between its controls
// and those of the surrounding dialog.
constexpr ui::DialogTemplate kHtml{kHtmlTemplate, {400, 260}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kHtmlItems};

// The tree and the browser start at the same corner (4, 32), so they share one area of the pane.
// The tree ends at 4 + 380 = 384, two units before the status strip at 386. TVS_SHOWSELALWAYS
// keeps the selected node visible while another control has the focus.
constexpr ui::Item kIndexItems[] = {
    {R::kListTypeLabel, ui::Ctl::Static, u"Listentyp", {4, 4, 120, 8}},
    {R::kListType, ui::Ctl::ComboList, u"", {4, 14, 120, 100}, WS_TABSTOP},
    {R::kMenuButton, ui::Ctl::Button, u"...", {376, 12, 18, 14}, WS_TABSTOP},
    {R::kTree,
     ui::Ctl::TreeView,
     u"",
     {4, 32, 380, 224},
     WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT},
    {R::kBrowser, ui::Ctl::Custom, u"", {4, 32, 200, 120}, 0, 0, u"WebBrowser", nullptr, true},
    {R::kStatus, ui::Ctl::Static, u"", {386, 32, 10, 224}},
};
constexpr ui::DialogTemplate kIndex{kIndexTemplate, {400, 260}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kIndexItems};

// The ids 8432 and 8433 have to agree with kPageField and kPageCount of the page dialog's class,
// which finds the controls by them. ES_AUTOHSCROLL lets a number run on past the visible width of
// the field.
constexpr ui::Item kPageItems[] = {
    {4374, ui::Ctl::Static, u"Seite", {7, 9, 30, 8}},  // the id names its text
    {8432, ui::Ctl::Edit, u"", {40, 7, 40, 12}, WS_TABSTOP | ES_AUTOHSCROLL},
    {8433, ui::Ctl::Static, u"von", {86, 9, 50, 8}},
    {1, ui::Ctl::DefButton, u"OK", {32, 28, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"Abbrechen", {86, 28, 50, 14}, WS_TABSTOP},
};
// Unlike the two panes this is a window of its own with caption and system menu, and it names its
// font. The right button ends at 86 + 50 = 136, which leaves a margin of 7 in the width of 143.
constexpr ui::DialogTemplate kPage{kPageTemplate,
                                   {143, 48},
                                   DS_MODALFRAME | WS_CAPTION | WS_SYSMENU,
                                   0,
                                   u"Seite wechseln",
                                   u"MS Sans Serif",
                                   8,
                                   kPageItems};

// The ampersand marks the access key, and the text after the tab is the shortcut at the right
// edge. Separators carry the id 0, so they never stand for a command.
constexpr res::MenuItem kHtmlMenuItems[] = {
    {H::kInformation, u"&Informationen\tStrg+I"},
    {H::kPersonList, u"&Personenliste"},
    {H::kCopy, u"&Kopieren\tStrg+C"},
    {H::kExport, u"&Export"},
    {0, {}, MF_SEPARATOR},
    {H::kFind, u"&Suchen\tStrg+F"},
    {H::kChoose, u"&Ausw\u00e4hlen"},
    {0, {}, MF_SEPARATOR},
    {H::kPrint, u"&Drucken...\tStrg+P"},
    {H::kPrintPreview, u"Sei&tenansicht"},
    {H::kPrintSetup, u"Drucker&einrichtung..."},
    {0, {}, MF_SEPARATOR},
    {H::kFirst, u"&Anfang"},
    {H::kPrevious, u"&Zur\u00fcck"},
    {H::kNext, u"&Vor"},
    {H::kLast, u"&Ende"},
    {0, {}, MF_SEPARATOR},
    {H::kHelp, u"Help"},
};

// The shortcut texts differ from those of the menu above: only copying and redrawing name a key
// here, while information and printing have none.
constexpr res::MenuItem kIndexMenuItems[] = {
    {R::kCopy, u"&Kopieren\tStrg+C"},
    {R::kExport, u"&Export"},
    {0, {}, MF_SEPARATOR},
    {R::kPersonList, u"&Personenliste"},
    {R::kConsidered, u"&Ber\u00fccksichtigte Personen"},
    {R::kRefresh, u"&Neuzeichnen\tF5"},
    {R::kInformation, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {R::kPrint, u"&Drucken..."},
    {R::kPrintPreview, u"Sei&tenansicht"},
    {R::kPrintSetup, u"Drucker&einrichtung..."},
    {0, {}, MF_SEPARATOR},
    {R::kHelp, u"Help"},
};

}  // namespace

RES_DIALOG(kHtml);
RES_DIALOG(kIndex);
RES_DIALOG(kPage);
RES_MENU(kHtmlMenu, {0, u"0x300e", 0, kHtmlMenuItems});
RES_MENU(kIndexMenu, {0, u"0x300e", 0, kIndexMenuItems});
