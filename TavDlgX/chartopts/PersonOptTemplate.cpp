// Template 8872: the person and family data page.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartopts/CColourButton.h"
#include "TavDlgX/chartopts/CPersonOptPage.h"
#include "platform/resources/dialogs.h"

namespace {

using P = CPersonOptPage;

// Item rectangles are x, y, width and height, and they keep a margin of 7 to the template's 251 by
// 210. The example box starts at 104 and is 140 wide, so it ends at 244; it starts at 120 and is
// 83 high, so it ends at 203. SS_NOPREFIX on the introduction is needed for its "Drag & Drop":
// without it a static control takes the ampersand as a mnemonic mark and doesn't draw it. The
// check boxes use that mark on purpose.
constexpr ui::Item kPersonOptItems[] = {
    {P::kIntro,
     ui::Ctl::Static,
     u"W\u00e4hlen Sie die Eigenschaften einer Person, die in der graphischen Ansicht angezeigt werden. "
     u"Verschieben Sie die Eintr\u00e4ge mit der Maus (Drag & Drop).",
     {7, 7, 237, 18},
     SS_NOPREFIX},
    {P::kShownLabel, ui::Ctl::Static, u"anzeigen", {7, 29, 90, 8}},
    {P::kShown, ui::Ctl::TreeView, u"", {7, 39, 90, 78}, WS_BORDER | WS_TABSTOP},
    {P::kHiddenLabel, ui::Ctl::Static, u"NICHT anzeigen", {7, 121, 90, 8}},
    {P::kHidden, ui::Ctl::TreeView, u"", {7, 131, 90, 72}, WS_BORDER | WS_TABSTOP},
    {P::kStyleLabel, ui::Ctl::Static, u"Stil der aktuellen Auswahl", {104, 29, 110, 8}},
    {P::kBold, ui::Ctl::Check, u"&Fett", {104, 40, 56, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {P::kItalic, ui::Ctl::Check, u"&Kursiv", {104, 52, 56, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {P::kUnderline, ui::Ctl::Check, u"&Unterstrichen", {104, 64, 56, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {P::kColour, ui::Ctl::Custom, u"", {166, 40, 40, 14}, WS_TABSTOP, 0, kColourButtonClass},
    {P::kSizeLabel, ui::Ctl::Static, u"Gr\u00f6\u00dfe", {166, 58, 40, 8}},
    {P::kSize, ui::Ctl::Slider, u"", {104, 78, 110, 12}, WS_TABSTOP},
    {P::kEmptyLines,
     ui::Ctl::Check,
     u"&Leerzeilen unterdr\u00fccken",
     {104, 94, 110, 10},
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {P::kExampleLabel, ui::Ctl::Static, u"Beispiel", {104, 110, 60, 8}},
    {P::kExample, ui::Ctl::Control, u"", {104, 120, 140, 83}, 0, 0, {}, &kPanelnubClsid},
};
// WS_CHILD makes this a page inside a host window, and DS_CONTROL lets the Tab key move between
// the page's controls and the host's.
constexpr ui::DialogTemplate kPersonOpt{kPersonOptTemplate, {251, 210}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kPersonOptItems};

}  // namespace

RES_DIALOG(kPersonOpt);
