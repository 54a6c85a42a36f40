// Template 8810: the page of one event tab, a host control for the event pane under an empty line; menu
// 9036, the page's context menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/eventpage/EventPage.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CEventPage;
constexpr ui::Item kEventPageItems[] = {
    {P::kTop, ui::Ctl::Static, u"", {0, 0, 190, 8}},
    {P::kPane, ui::Ctl::Control, u"", {0, 10, 190, 82}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kEventPage{kEventPageTemplate, {190, 95}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kEventPageItems};

constexpr res::MenuItem kPageItems[] = {
    {P::kReset, u"&Zur\u00fccksetzen"},
    {P::kValidate, u"&Validieren"},
    {P::kAttachments, u"&Anlagen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kEventPage);
RES_MENU(P::kMenu, {0, u"&Popup", 0, kPageItems});
