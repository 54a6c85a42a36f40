// Template 8840: the output form of an HTML export.
#include "TavOpt/pages/HtmlExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CHtmlOutputPage;
// The button stands 2 units higher than the check box beside it, so that both have their middle at
// 14: 9 + 10 / 2 and 7 + 14 / 2.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kMakeHelp, ui::Ctl::Check, u"&CHM erzeugen", {95, 9, 130, 10}, WS_TABSTOP},
    {P::kInstalled, ui::Ctl::Button, u"&Installiert?", {235, 7, 50, 14}, WS_TABSTOP},
    {P::kShowResult, ui::Ctl::Check, u"&Ergebnis direkt anzeigen", {95, 28, 190, 10}, WS_TABSTOP},
    {P::kZip, ui::Ctl::Check, u"HTML Seite zippen", {95, 45, 190, 10}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Ausgabe", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
// Strings 4535 and 4536 are the two opposite answers about the HTML Help Compiler; keep them
// worded as a pair.
RES_STRINGTABLE({8840, u"Ausgabe"}, {4535, u"Der HTML Help Compiler ist installiert."},
                {4536, u"Der HTML Help Compiler ist nicht installiert."})
