// Template 8839: the indexes of an HTML export.
#include "TavOpt/pages/HtmlExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CHtmlIndexPage;
// LBS_EXTENDEDSEL lets several indexes be selected with Shift and Ctrl. There is no LBS_NOTIFY, so
// the list doesn't report changes of selection; the chosen rows have to be read from it.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {-1, ui::Ctl::Static, u"Diese Verzeichnisse werden erstellt:", {95, 7, 190, 8}},
    {P::kIndexes,
     ui::Ctl::ListBox,
     u"",
     {95, 18, 190, 110},
     LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Verzeichnisse", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
RES_STRINGTABLE({8839, u"Verzeichnisse"})
