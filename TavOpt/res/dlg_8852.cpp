// Template 8852: the screen layout page of the first-run wizard.
#include "TavOpt/pages/WizardPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CScreenPage;
// The first radio opens the group with WS_GROUP and holds its tab stop; the arrow keys move
// between the three. The explanation is fixed text, so a change to what a layout does must be
// repeated here.
constexpr ui::Item kItems[] = {
    {P::kClassic, ui::Ctl::Radio, u"&Klassisch", {14, 10, 120, 10}, WS_GROUP | WS_TABSTOP},
    {P::kAsBefore, ui::Ctl::Radio, u"&Wie bisher", {14, 26, 120, 10}},
    {P::kModern, ui::Ctl::Radio, u"&Modern", {14, 42, 120, 10}},
    {P::kInformation,
     ui::Ctl::Static,
     u"Klassisch blendet alle Fensterleisten aus, Modern zeigt alle. Die Wahl wirkt sofort.",
     {7, 62, 278, 24}},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 92}, WS_CHILD | DS_CONTROL, 0, u"Bildschirmaufteilung", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
