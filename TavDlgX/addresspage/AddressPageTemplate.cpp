// Template 8866: the address page, the address dialog's host over the whole page.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/addresspage/CPersonAddrPage.h"
#include "platform/resources/dialogs.h"

namespace {

using P = CPersonAddrPage;
constexpr ui::Item kAddressPageItems[] = {
    {P::kPlaceholder, ui::Ctl::Static, u"", {0, 0, 40, 8}},
    {P::kAddresses, ui::Ctl::Control, u"", {0, 10, 120, 70}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kAddressPage{
    kAddressPageTemplate, {120, 80}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kAddressPageItems};

}  // namespace

RES_DIALOG(kAddressPage);
