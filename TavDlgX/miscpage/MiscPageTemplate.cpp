// Template 8870: the person's places, sources, reference number, occupation and note, with the menu button;
// menu 9016, the page's context menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/miscpage/CPersonMiscPage.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPersonMiscPage;
// The left column runs from x 5 to 85, the right one from 89 to 155, and the menu button from 159
// to 171. The note is 166 wide, so it spans all three and ends at the button's right edge.
constexpr ui::Item kMiscItems[] = {
    {P::kTitle, ui::Ctl::Static, u"", {0, 0, 1, 1}},
    {P::kPlacesLabel, ui::Ctl::Static, u"Ort(e)", {5, 5, 80, 8}},
    {P::kPlaces, ui::Ctl::Control, u"", {5, 14, 80, 14}, 0, 0, {}, &kPanelnubClsid},
    {P::kSourcesLabel, ui::Ctl::Static, u"Quelle", {5, 31, 80, 8}},
    {P::kSources, ui::Ctl::Control, u"", {5, 40, 80, 14}, 0, 0, {}, &kPanelnubClsid},
    {P::kNoteLabel, ui::Ctl::Static, u"Notiz", {5, 58, 166, 8}},
    {P::kNote, ui::Ctl::Control, u"", {5, 67, 166, 78}, 0, 0, {}, &kPanelnubClsid},
    {P::kRefNumberLabel, ui::Ctl::Static, u"Referenznummer", {89, 5, 66, 8}},
    {P::kRefNumber, ui::Ctl::Edit, u"", {89, 14, 66, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {P::kOccupationLabel, ui::Ctl::Static, u"Beruf", {89, 31, 66, 8}},
    {P::kOccupation, ui::Ctl::Control, u"", {89, 40, 66, 14}, 0, 0, {}, &kPanelnubClsid},
    {P::kMenuButton, ui::Ctl::Button, u"", {159, 5, 12, 12}},
};
// The page is a child window without a caption. With DS_CONTROL the keyboard navigation of the
// dialog around it also reaches the page's controls. The note ends at 67 + 78 = 145, which leaves
// the margin of 5 below it.
constexpr ui::DialogTemplate kMisc{
    kMiscPageTemplate, {176, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"MS Sans Serif", 8, kMiscItems};

// The first three entries carry the page's own command ids, so the ids here and in the class must
// stay the same.
constexpr res::MenuItem kPageItems[] = {
    {P::kClear, u"&L\u00f6schen"},
    {P::kApply, u"&\u00dcbernehmen"},
    {P::kValidate, u"&Validieren"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kMisc);
RES_MENU(P::kMenu, {0, u"0x300e", 0, kPageItems});
