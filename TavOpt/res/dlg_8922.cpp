// Template 8922: the welcome page of the first-run wizard.
#include "TavOpt/pages/WizardPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CWelcomePage;
// Header and information have ids of their own, so code can reach both texts. The column at 95
// leaves 8 units beside the picture, which ends at 7 + 80 = 87.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kHeader, ui::Ctl::Static, u"Willkommen", {95, 7, 190, 12}},
    {P::kInformation,
     ui::Ctl::Static,
     u"Dieser Assistent hilft Ihnen, das Programm für die erste Arbeit einzurichten.",
     {95, 26, 190, 30}},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Willkommen", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
