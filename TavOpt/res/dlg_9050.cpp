// Template 9050: the background picture and the family-tree charts of an HTML export.
#include "TavOpt/pages/HtmlExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CHtmlGraphicsPage;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The three numeric rows lie 15 units apart, each caption 2 units below the top of its edit: 73
// and 71, 88 and 86, 103 and 101. ES_NUMBER takes typed digits alone, so neither a sign nor a
// decimal point can be typed. The captions have ids, so code can reach a row's caption along with
// its edit.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kUseBackground, ui::Ctl::Check, u"&Hintergrundbild verwenden", {95, 7, 190, 10}, WS_TABSTOP},
    {P::kBackground, ui::Ctl::Edit, u"", {95, 20, 190, 14}, kField},
    {P::kBrowse, ui::Ctl::Button, u"D&urchsuchen", {181, 38, 50, 14}, WS_TABSTOP},
    {P::kPreview, ui::Ctl::Button, u"&Vorschau", {235, 38, 50, 14}, WS_TABSTOP},
    {P::kCharts, ui::Ctl::Check, u"&Stammbaum für jede Person zeigen", {95, 58, 190, 10}, WS_TABSTOP},
    {P::kLabelA, ui::Ctl::Static, u"Höhe der Stammbäume (Pixel):", {95, 73, 130, 8}},
    {P::kNumberA, ui::Ctl::Edit, u"", {235, 71, 50, 12}, kField | ES_NUMBER},
    {P::kLabelB, ui::Ctl::Static, u"Auflösung der Schrift (dpi):", {95, 88, 130, 8}},
    {P::kNumberB, ui::Ctl::Edit, u"", {235, 86, 50, 12}, kField | ES_NUMBER},
    {P::kLabelC, ui::Ctl::Static, u"Schriftgröße (Punkt):", {95, 103, 130, 8}},
    {P::kNumberC, ui::Ctl::Edit, u"", {235, 101, 50, 12}, kField | ES_NUMBER},
    {P::kFormats, ui::Ctl::Button, u"&Konfiguration", {235, 116, 50, 14}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Graphiken", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
// The %s in string 4511 stands for the file and must be kept when the wording changes.
RES_STRINGTABLE({9050, u"Graphiken"}, {4428, u"JPEG-Bild"}, {4430, u"TIFF-Bild"}, {4431, u"GIF-Bild"},
                {4511, u"Die Datei %s ist kein unterstütztes Bild."})
