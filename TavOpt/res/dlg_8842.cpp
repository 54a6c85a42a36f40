// Template 8842: the target folder and the upload of an HTML export.
#include "TavOpt/pages/HtmlExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CHtmlTargetPage;
// The welcome text has an id and 22 units of height, room for two lines, as a sentence with a name
// filled in can be longer than the word given here.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kWelcome, ui::Ctl::Static, u"Willkommen", {95, 7, 190, 22}},
    {-1, ui::Ctl::Static, u"&Zielordner:", {95, 36, 190, 8}},
    {P::kFolder, ui::Ctl::Edit, u"", {95, 47, 136, 14}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {P::kBrowse, ui::Ctl::Button, u"&Durchsuchen", {235, 47, 50, 14}, WS_TABSTOP},
    {P::kUpload, ui::Ctl::Check, u"Daten hochladen", {95, 72, 130, 10}, WS_TABSTOP},
    {P::kConfigure, ui::Ctl::Button, u"&Konfiguration", {235, 70, 50, 14}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Ziel", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
// The %s in string 8755 takes one text and must survive a change of wording. String 8842 differs
// from the page title.
RES_STRINGTABLE({8842, u"HTML Export"}, {8755, u"Willkommen beim HTML-Export von %s."},
                {4365, u"Zielordner wählen"})
