// Template 8787: the update settings page of the first-run wizard.
#include "TavOpt/pages/CUpdatePage.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CUpdatePage;
// An ampersand marks the access key, here A and T, so the two must differ. The text is no tab
// stop; the keyboard reaches only the check boxes. Each item is 278 wide from 7, ending at 285 of
// 292.
constexpr ui::Item kItems[] = {
    {P::kInformation,
     ui::Ctl::Static,
     u"Das Programm kann im Hintergrund nach neuen Versionen suchen und sie herunterladen. Installiert "
     u"wird nur, was Sie selbst starten.",
     {7, 7, 278, 30}},
    {P::kAutoUpdate,
     ui::Ctl::Check,
     u"&Automatisch im Hintergrund nach Aktualisierungen suchen",
     {7, 45, 278, 10},
     WS_TABSTOP},
    {P::kTestUpdates, ui::Ctl::Check, u"&Testversionen einbeziehen", {7, 62, 278, 10}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Aktualisierung", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
