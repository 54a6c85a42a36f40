// Template 8940: the character encoding of an exported file.
#include "TavOpt/pages/ExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CEncodingPage;
// The combo's 120 units are the height of the opened list, which may reach past the page, as 18 +
// 120 = 138 is more than 134. Closed, it takes one line and leaves the information at 40 visible.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {-1, ui::Ctl::Static, u"&Zeichenkodierung:", {95, 7, 190, 8}},
    {P::kEncodings, ui::Ctl::Combo, u"", {95, 18, 190, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {P::kInformation,
     ui::Ctl::Static,
     u"Die Datei wird in dieser Zeichenkodierung geschrieben. Programme, die die Datei lesen, müssen die "
     u"Kodierung kennen.",
     {95, 40, 190, 36}},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Encoding", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
RES_STRINGTABLE({8940, u"Encoding"})
