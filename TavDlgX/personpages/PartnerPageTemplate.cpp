// Template 8875: the partner page, the partner and children lists side by side with the hint button, the
// family's events below; menus 9065 (partners) and 9021 (children).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/personpages/CPersonPartnerPage.h"
#include "TavDlgX/personpages/PageMenus.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPersonPartnerPage;
// Two columns stand side by side: the partner list spans 4 to 80 and the children list 84 to 158,
// with the hint button at 160 to 172, which leaves a margin of 4 in the 176 wide page. Downwards
// the lists end at 14 + 72 = 86 and the events label starts at 90, so moving one block means
// moving the ones below it. The Panelnub controls are empty hosts whose content is set up at run
// time.
constexpr ui::Item kPartnerItems[] = {
    {P::kPartnerLabel, ui::Ctl::Static, u"Partner", {4, 4, 76, 8}},
    {P::kPartners, ui::Ctl::Control, u"", {4, 14, 76, 72}, 0, 0, {}, &kPanelnubClsid},
    {P::kChildrenLabel, ui::Ctl::Static, u"Nachkommen", {84, 4, 74, 8}},
    {P::kChildren, ui::Ctl::Control, u"", {84, 14, 74, 72}, 0, 0, {}, &kPanelnubClsid},
    {P::kHint, ui::Ctl::Button, u"", {160, 4, 12, 12}},
    {P::kEventsLabel, ui::Ctl::Static, u"Partnergebundene Ereignisse", {4, 90, 168, 8}},
    {P::kEvents, ui::Ctl::Control, u"", {4, 100, 168, 46}, 0, 0, {}, &kPanelnubClsid},
    {P::kUnused, ui::Ctl::Static, u"", {0, 149, 1, 1}},
};
// WS_CHILD without a caption, together with DS_CONTROL, makes it a page inside another dialog,
// with the keyboard moving through both as one.
constexpr ui::DialogTemplate kPartnerPage{
    kPartnerPageTemplate, {176, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPartnerItems};

// Entries with id 0 carry no command: they are separators or submenus. Cut, copy and paste have
// the same ids as in the children menu, so the id alone does not tell which list is meant. The
// text after the tab is display only and creates no shortcut.
constexpr res::MenuItem kPartnerMenuItems[] = {
    {P::kPartnerInfo, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {P::kNewPartner, u"&Neuen Partner"},
    {P::kFindPartner, u"Partner &suchen"},
    {P::kEditPartner, u"Partner &bearbeiten"},
    {P::kReplacePartnerNew, u"Partner erset&zen (Neu)"},
    {P::kReplacePartnerFound, u"Partner erset&zen (Suche)"},
    {P::kDeletePartner, u"Partner &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {0, u"&Ansicht", MF_POPUP, kPageViewItems},
    {0, u"S&ortieren", MF_POPUP, kPageSortItems},
    {0, {}, MF_SEPARATOR},
    {P::kCut, u"&Ausschneiden\tStrg+X"},
    {P::kCopy, u"&Kopieren\tStrg+C"},
    {P::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};
// The captions match entries of the children menu, but the ids differ: these commands take a found
// person, those a new one.
constexpr res::MenuItem kFoundChildItems[] = {
    {P::kFindChild, u"Neues &Kind"},
    {P::kReplaceChildFound, u"Kind erset&zen"},
};
constexpr res::MenuItem kChildMenuItems[] = {
    {P::kChildInfo, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {P::kNewSon, u"Neuen &Sohn"},
    {P::kNewDaughter, u"Neue &Tochter"},
    {P::kNewChild, u"Neues &Kind"},
    {P::kEditChild, u"Kind &bearbeiten"},
    {P::kReplaceChildNew, u"Kind erset&zen"},
    {0, u"Person s&uchen", MF_POPUP, kFoundChildItems},
    {P::kDeleteChild, u"&Kind l\u00f6schen"},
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

// The tables are local to this unit, so these registrations are what makes them reachable by id.
RES_DIALOG(kPartnerPage);
RES_MENU(P::kPartnerMenu, {0, u"0x300e", 0, kPartnerMenuItems});
RES_MENU(P::kChildMenu, {0, u"0x300e", 0, kChildMenuItems});
