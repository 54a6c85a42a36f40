// Template 8865: the person dialog, the page list at the left, the header (sex icon, name, second text and
// the menu button) beside it, the five page hosts on one place and the step buttons under them; menu 9067,
// the dialog's context menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/persondlg/CPersonDlg.h"
#include "TavDlgX/style/SmallControls.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using P = CPersonDlg;
constexpr ui::RectDlu kPageArea{90, 0, 210, 168};
constexpr ui::Item kPersonItems[] = {
    {P::kPageList, ui::Ctl::ListView, u"", {0, 0, 66, 190}, LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
    {P::kSexIcon, ui::Ctl::Icon, u"", {70, 0, 16, 16}, SS_ICON},
    {P::kHeader, ui::Ctl::Static, u"", {70, 20, 16, 110}},
    {P::kSecondHeader, ui::Ctl::Static, u"", {70, 134, 16, 36}},
    {P::kMenuButton, ui::Ctl::Button, u"", {72, 176, 12, 12}},
    {P::kUnused, ui::Ctl::Static, u"", {300, 190, 1, 1}},
    {P::kNamePage, ui::Ctl::Control, u"", kPageArea, 0, 0, {}, &kPanelnubClsid},
    {P::kPartnerPage, ui::Ctl::Control, u"", kPageArea, 0, 0, {}, &kPanelnubClsid},
    {P::kParentsPage, ui::Ctl::Control, u"", kPageArea, 0, 0, {}, &kPanelnubClsid},
    {P::kMiscPage, ui::Ctl::Control, u"", kPageArea, 0, 0, {}, &kPanelnubClsid},
    {P::kAddressPage, ui::Ctl::Control, u"", kPageArea, 0, 0, {}, &kPanelnubClsid},
    {P::kPrevious, ui::Ctl::Custom, u"&Zur\u00fcck", {90, 174, 50, 14}, 0, 0, kTavButtonClass},
    {P::kNext, ui::Ctl::Custom, u"&Weiter", {250, 174, 50, 14}, 0, 0, kTavButtonClass},
};
constexpr ui::DialogTemplate kPerson{kPersonDlgTemplate, {300, 190}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kPersonItems};

constexpr res::MenuItem kPersonMenuItems[] = {
    {P::kSave, u"S&peichern\tStrg+S"},
    {P::kSaveAs, u"Speichern &unter..."},
    {0, {}, MF_SEPARATOR},
    {P::kExchangeSex, u"ID_EDIT_XCH_SEX"},
    {0, {}, MF_SEPARATOR},
    {P::kValidate, u"&Validieren"},
    {0, {}, MF_SEPARATOR},
    {P::kAttachments, u"&Anlagen"},
    {0, {}, MF_SEPARATOR},
    {P::kHelp, u"Help"},
};

}  // namespace

RES_DIALOG(kPerson);
RES_MENU(P::kMenu, {0, u"0x300e", 0, kPersonMenuItems});
