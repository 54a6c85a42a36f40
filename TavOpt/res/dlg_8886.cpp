// Template 8886: the Explorer integration page of the first-run wizard.
#include "TavOpt/pages/WizardPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CExplorerPage;
// The explanation has an id, so code can reach it, and 30 units of height, which hold three lines
// of 8; a longer text would be cut off at the bottom.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kIntegrate, ui::Ctl::Check, u"&Explorerintegration einschalten", {95, 7, 190, 10}, WS_TABSTOP},
    {P::kInformation,
     ui::Ctl::Static,
     u"Der Explorer zeigt dann die Personen einer Familiendatei.",
     {95, 24, 190, 30}},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Explorer-Integration", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
