// Template 8843: the author data printed on the pages of an HTML export.
#include "TavOpt/pages/HtmlExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CHtmlAuthorPage;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Each caption precedes its edit, so that its mnemonic leads there. The address takes several
// lines: ES_WANTRETURN makes Enter start a new line instead of pressing the default button. As
// kField brings ES_AUTOHSCROLL along, a long address line scrolls sideways and isn't wrapped.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {8100, ui::Ctl::Static, u"&Name:", {95, 9, 50, 8}},  // the id names its text
    {P::kName, ui::Ctl::Edit, u"", {150, 7, 135, 12}, kField},
    {-1, ui::Ctl::Static, u"&Adresse:", {95, 25, 50, 8}},
    {P::kAddress,
     ui::Ctl::Edit,
     u"",
     {150, 23, 135, 36},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | kField},
    {-1, ui::Ctl::Static, u"&E-Mail:", {95, 65, 50, 8}},
    {P::kEmail, ui::Ctl::Edit, u"", {150, 63, 135, 12}, kField},
    {-1, ui::Ctl::Static, u"&Homepage:", {95, 81, 50, 8}},
    {P::kHomepage, ui::Ctl::Edit, u"", {150, 79, 135, 12}, kField},
    {P::kBrowse, ui::Ctl::Button, u"&Browse", {235, 94, 50, 14}, WS_TABSTOP},
    {-1, ui::Ctl::Static, u"&Copyright:", {95, 115, 50, 8}},
    {P::kCopyright, ui::Ctl::Edit, u"", {150, 113, 135, 12}, kField},
};
// The last edit ends at 113 + 12 = 125, within the height of 134.
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Autor", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
RES_STRINGTABLE({8843, u"Autor"})
