// Template 8810: the page of one event tab, a host control for the event pane under an empty line.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/eventpage/EventPage.h"
#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kEventPageItems[] = {
    {CEventPage::kTop, ui::Ctl::Static, u"", {0, 0, 190, 8}},
    {CEventPage::kPane, ui::Ctl::Control, u"", {0, 10, 190, 82}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kEventPage{kEventPageTemplate, {190, 95}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kEventPageItems};

}  // namespace

RES_DIALOG(kEventPage);
