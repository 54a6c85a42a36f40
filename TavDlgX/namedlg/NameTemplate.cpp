// Template 8856: the name dialog, the given-name and surname fields side by side above the choice of the
// other parts and their shared field; a hidden scratch field below them.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/namedlg/CNameDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = CNameDlg;
constexpr ui::Item kNameItems[] = {
    {D::kGivenLabel, ui::Ctl::Static, u"Vorname", {0, 0, 60, 8}},
    {D::kGivenName, ui::Ctl::Control, u"", {0, 10, 60, 14}, 0, 0, {}, &kPanelnubClsid},
    {D::kSurnameLabel, ui::Ctl::Static, u"Nachname", {64, 0, 60, 8}},
    {D::kSurname, ui::Ctl::Control, u"", {64, 10, 60, 14}, 0, 0, {}, &kPanelnubClsid},
    {D::kPartChoiceLabel, ui::Ctl::Static, u"Namensbestandteil", {0, 28, 60, 8}},
    {D::kPartChoice, ui::Ctl::ComboList, u"", {0, 38, 60, 60}, CBS_SORT | WS_VSCROLL},
    {D::kPartLabel, ui::Ctl::Static, u"Titel", {64, 28, 60, 8}},
    {D::kPartField, ui::Ctl::Control, u"", {64, 38, 60, 14}, 0, 0, {}, &kPanelnubClsid},
    {D::kScratchField, ui::Ctl::Control, u"", {0, 56, 60, 14}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kName{
    kNameTemplate, {124, 56}, WS_CHILD | DS_CONTROL, 0, u"", u"MS Sans Serif", 8, kNameItems};

}  // namespace

RES_DIALOG(kName);
