// Template 8841: the persons of an export, listed by the dialog library.
#include "Panelnub/PanelnubCtrl.h"
#include "TavOpt/pages/ExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CPersonListPage;
// The list is created from a class id, not from a window class. It ends at 19 + 92 = 111, which
// leaves 4 units above the button at 115; both end at 285 across.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {-1, ui::Ctl::Static, u"Diese Personen werden exportiert:", {95, 7, 190, 10}},
    {P::kList, ui::Ctl::Control, u"", {95, 19, 190, 92}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {P::kChoose, ui::Ctl::Button, u"&Auswählen", {235, 115, 50, 14}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Personen", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
RES_STRINGTABLE({8841, u"Personen"})
