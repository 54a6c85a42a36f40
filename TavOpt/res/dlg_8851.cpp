// Template 8851: the language page of the options sheet.
#include "TavOpt/pages/OptionsPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CLangPage;
// Without LBS_NOINTEGRALHEIGHT the list box may come out a little lower than 56 units, as Windows
// cuts it to whole rows.
constexpr ui::Item kItems[] = {
    {-1, ui::Ctl::Static, u"Sprache der Programme (ab dem nächsten Start):", {7, 7, 200, 8}},
    {P::kList, ui::Ctl::ListBox, u"", {7, 19, 120, 56}, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {214, 82}, WS_CHILD | DS_CONTROL, 0, u"Sprache", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
