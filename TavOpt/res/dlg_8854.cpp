// Template 8854: the miscellaneous page of the options sheet.
#include "TavOpt/pages/OptionsPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CMiscPage;
// The height of the template follows from this single row: 7 + 10 + 7 = 24. A further check box
// needs a larger height, or it is cut off.
constexpr ui::Item kItems[] = {
    {P::kIgnoreLiving,
     ui::Ctl::Check,
     u"&Informationen über lebende Personen beim Export ignorieren",
     {7, 7, 236, 10},
     WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {250, 24}, WS_CHILD | DS_CONTROL, 0, u"Verschiedenes", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
