// Template 8863: the parents dialog, its label and menu button above the persons page; menu 9064, the
// dialog's context menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/parentsdlg/CParentsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CParentsDlg;
// These rectangles are only the starting layout, since OnInitDialog arranges the three items with
// panes. The button has no text because it gets its icons there.
constexpr ui::Item kParentsItems[] = {
    {D::kLabel, ui::Ctl::Static, u"Eltern", {0, 2, 100, 8}},
    {D::kMenuButton, ui::Ctl::Button, u"", {104, 0, 12, 12}},
    {D::kPersons, ui::Ctl::Control, u"", {0, 14, 116, 80}, 0, 0, {}, &kPanelnubClsid},
};
// The size encloses the items: the button ends at 104 + 12 = 116 across, the page at 14 + 80 = 94
// down.
constexpr ui::DialogTemplate kParents{kParentsTemplate, {116, 94}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kParentsItems};

// The parent commands get their handlers in CParentsDlg::add_Commands; a new entry needs one there
// too.
constexpr res::MenuItem kParentsMenuItems[] = {
    {D::kNewFather, u"Neuer Vater"},
    {D::kNewMother, u"&Neue Mutter"},
    {D::kNewParent, u"Neues &Elternteil"},
    {0, {}, MF_SEPARATOR},
    {D::kFindParent, u"Elternteil &suchen"},
    {D::kRemoveParent, u"Elternteil &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kParents);
RES_MENU(D::kMenu, {0, u"0x300e", 0, kParentsMenuItems});
