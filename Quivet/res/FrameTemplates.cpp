// The frame's own dialog template: the page that hosts one dialog (the hidden inner dialog, 8835, is the
// command relay's template).
#include "Panelnub/PanelnubCtrl.h"
#include "Quivet/res/MainResources.h"
#include "platform/resources/dialogs.h"

namespace {

// One Panelnub control over the whole page: the navigation page and each dialog bar.
constexpr ui::Item kHostItems[] = {
    {quivet::kHostControl, ui::Ctl::Control, u"", {0, 0, 60, 40}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kHostPage{
    quivet::kHostTemplate, {120, 120}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kHostItems};

}  // namespace

RES_DIALOG(kHostPage);

namespace quivet {
void link_FrameTemplates() {}
}  // namespace quivet
