// Template 8880: a control page, a title above a dialog-hosting control.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/pages/CControlPage.h"
#include "platform/resources/dialogs.h"

namespace {

// The title ends at 8 and the host runs from 17 to 94, the template's full height. These are
// starting positions; the page lays both out again when it is initialised.
constexpr ui::Item kControlPageItems[] = {
    {kControlPageTitleId, ui::Ctl::Static, u"", {0, 0, 185, 8}},
    {kControlPageHostId, ui::Ctl::Control, u"", {0, 17, 185, 77}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kControlPage{kControlPageTemplate, {186, 94}, WS_CHILD,         0, u"",
                                          u"MS Sans Serif",     8,         kControlPageItems};
RES_DIALOG(kControlPage);

}  // namespace
