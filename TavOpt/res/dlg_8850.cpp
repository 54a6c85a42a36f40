// Template 8850: the internet page of the options sheet.
#include "TavOpt/pages/OptionsPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CInternetPage;
// The group boxes only draw a frame; what stands in them is decided by position. The update group
// spans 46 to 98, so its last row, 76 + 14 = 90, still fits, while the settings button at 106 lies
// outside.
constexpr ui::Item kItems[] = {
    {-1, ui::Ctl::Group, u"E-Mail", {7, 7, 236, 32}},
    {-1, ui::Ctl::Static, u"SMTP Server Name", {14, 21, 70, 8}},
    {P::kSmtpServer, ui::Ctl::Edit, u"", {88, 19, 148, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {-1, ui::Ctl::Group, u"Updates", {7, 46, 236, 52}},
    {P::kAutoUpdate,
     ui::Ctl::Check,
     u"automatisch Updates im Internet suchen (im Hintergrund)",
     {14, 59, 222, 10},
     WS_TABSTOP},
    {P::kSearchNow, ui::Ctl::Button, u"&Update automatisch suchen", {14, 76, 110, 14}, WS_TABSTOP},
    {P::kHomepage, ui::Ctl::Button, u"Update Homepage", {130, 76, 80, 14}, WS_TABSTOP},
    {P::kInternetSettings,
     ui::Ctl::Button,
     u"Internet Explorer &Einstellungen",
     {7, 106, 130, 14},
     WS_TABSTOP},
};
// The groups end at 7 + 236 = 243, which with the margin makes 250.
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {250, 128}, WS_CHILD | DS_CONTROL, 0, u"Internet", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
