// Template 8779: the assistant page of the first-run wizard.
#include "TavOpt/pages/WizardPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CAgentPage;
// The ids come from the page class, whose handlers and update_Controls find the controls by them.
// The numbers are left, top, width and height: the buttons at 220 are 65 wide and end at 285, 7
// short of the page's 292.
constexpr ui::Item kItems[] = {
    {P::kUse, ui::Ctl::Check, u"Agenten verwenden", {7, 7, 150, 10}, WS_TABSTOP},
    {P::kChoose, ui::Ctl::Button, u"&Wählen", {220, 5, 65, 14}, WS_TABSTOP},
    {P::kSounds, ui::Ctl::Check, u"Geräusche einschalten", {7, 24, 150, 10}, WS_TABSTOP},
    {P::kSpeaks, ui::Ctl::Check, u"Agent liest die Texte laut vor", {7, 41, 150, 10}, WS_TABSTOP},
    {P::kTestText, ui::Ctl::Edit, u"", {7, 58, 205, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {P::kRead, ui::Ctl::Button, u"&Lesen", {220, 57, 65, 14}, WS_TABSTOP},
    {P::kHomepage, ui::Ctl::Button, u"&Homepage", {7, 80, 80, 14}, WS_TABSTOP},
    {P::kMore, ui::Ctl::Button, u"&Mehr Figuren", {93, 80, 80, 14}, WS_TABSTOP},
};
// The lowest row ends at 80 + 14 = 94, inside the height of 100.
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 100}, WS_CHILD | DS_CONTROL, 0, u"Assistent", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
