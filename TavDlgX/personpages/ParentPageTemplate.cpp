// Template 8874: the parents page, the parents and siblings lists side by side (the hint button beside the
// siblings' label), the parents' events below; menus 9063 (parents) and 9084 (siblings).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/personpages/CPersonParentPage.h"
#include "TavDlgX/personpages/PageMenus.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPersonParentPage;
// Rectangles are left, top, width and height in dialog units. The right column ends at 172
// throughout: the siblings list is 84 + 88, the hint button 160 + 12 and the events list 4 + 168,
// which leaves a margin of 4 in the page's width of 176. A change to one width has to keep these
// sums.
constexpr ui::Item kParentItems[] = {
    {P::kParentsLabel, ui::Ctl::Static, u"Eltern", {4, 4, 76, 8}},
    {P::kParents, ui::Ctl::Control, u"", {4, 18, 76, 68}, 0, 0, {}, &kPanelnubClsid},
    {P::kSiblingsLabel, ui::Ctl::Static, u"Geschwister", {84, 4, 72, 8}},
    {P::kHint, ui::Ctl::Button, u"", {160, 2, 12, 12}},
    {P::kSiblings, ui::Ctl::Control, u"", {84, 18, 88, 68}, 0, 0, {}, &kPanelnubClsid},
    {P::kEventsLabel, ui::Ctl::Static, u"Ereignisse bezogen auf die Eltern", {4, 90, 168, 8}},
    {P::kEvents, ui::Ctl::Control, u"", {4, 100, 168, 46}, 0, 0, {}, &kPanelnubClsid},
    {P::kUnused, ui::Ctl::Static, u"", {0, 149, 1, 1}},
};
// WS_CHILD with DS_CONTROL lets the page sit inside another dialog, whose Tab key then also
// reaches the page's controls.
constexpr ui::DialogTemplate kParentPage{
    kParentPageTemplate, {176, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kParentItems};

// The text after \t is only shown as the shortcut; the menu entry does not make the key work.
constexpr res::MenuItem kParentMenuItems[] = {
    {P::kParentInfo, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {P::kNewParent, u"Neues Eltern&teil"},
    {P::kNewParents, u"&Neues Elternpaar"},
    {P::kFindParent, u"Elternteil s&uchen"},
    {P::kEditParent, u"Elternteil &bearbeiten"},
    {P::kReplaceParentNew, u"Elternteil erset&zen (Neu)"},
    {P::kReplaceParentFound, u"Elternteil erset&zen (Suche)"},
    {P::kDeleteParents, u"Eltern &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {0, u"&Ansicht", MF_POPUP, kPageViewItems},
    {0, u"S&ortieren", MF_POPUP, kPageSortItems},
    {0, {}, MF_SEPARATOR},
    {P::kCut, u"&Ausschneiden\tStrg+X"},
    {P::kCopy, u"&Kopieren\tStrg+C"},
    {P::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};
// The sibling menu uses these same captions for kNewSibling and kReplaceSiblingNew, so a command
// has to be told by its id and not by its text.
constexpr res::MenuItem kFoundSiblingItems[] = {
    {P::kFindSibling, u"Neues &Geschwister"},
    {P::kReplaceSiblingFound, u"Geschwister erset&zen"},
};
// Cut, copy, paste, view and sort have the same ids as in the parents' menu, so the id alone does
// not tell which list is meant.
constexpr res::MenuItem kSiblingMenuItems[] = {
    {P::kSiblingInfo, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {P::kNewBrother, u"Neuen &Bruder"},
    {P::kNewSister, u"Neue &Schwester"},
    {P::kNewSibling, u"Neues &Geschwister"},
    {P::kEditSibling, u"Geschwister &bearbeiten"},
    {P::kReplaceSiblingNew, u"Geschwister erset&zen"},
    {0, u"Person s&uchen", MF_POPUP, kFoundSiblingItems},
    {P::kDeleteSibling, u"&Geschwister l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {0, u"&Ansicht", MF_POPUP, kPageViewItems},
    {0, u"S&ortieren", MF_POPUP, kPageSortItems},
    {0, {}, MF_SEPARATOR},
    {P::kCut, u"&Ausschneiden\tStrg+X"},
    {P::kCopy, u"&Kopieren\tStrg+C"},
    {P::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kParentPage);
// The entries hang below one outer item because Win32 shows a submenu as a shortcut menu, not the
// loaded menu itself.
RES_MENU(P::kParentMenu, {0, u"0x300e", 0, kParentMenuItems});
RES_MENU(P::kSiblingMenu, {0, u"0x300e", 0, kSiblingMenuItems});
