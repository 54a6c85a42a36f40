// Template 8862: the object pair pane, two captioned dialog controls one above the other.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/info/CObjectPairDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using P = CObjectPairDlg;
// The rows stack without overlap: the first caption takes 0 to 8, its pane 8 to 26, then after a
// gap of 2 the second caption 28 to 36 and its pane 36 to 52.
constexpr ui::Item kObjectPairItems[] = {
    {P::kFirstCaption, ui::Ctl::Static, u"Static", {0, 0, 97, 8}},
    {P::kFirstPane, ui::Ctl::Control, u"", {0, 8, 97, 18}, 0, 0, {}, &kPanelnubClsid},
    {P::kSecondCaption, ui::Ctl::Static, u"Static", {0, 28, 97, 8}},
    {P::kSecondPane, ui::Ctl::Control, u"", {0, 36, 97, 16}, 0, 0, {}, &kPanelnubClsid},
};
// The height of 52 is the end of the second pane, so a taller pane needs a taller template.
constexpr ui::DialogTemplate kObjectPair{kObjectPairTemplate, {97, 52}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                         kObjectPairItems};

}  // namespace

RES_DIALOG(kObjectPair);
