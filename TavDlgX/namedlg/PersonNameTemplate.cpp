// Template 8871: the person name page, the name dialog with sex, religion and the living flag below it and
// the pictures beside them, the person's events underneath.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/namedlg/CPersonNamePage.h"
#include "platform/resources/dialogs.h"

namespace {

using P = CPersonNamePage;
constexpr ui::Item kPersonNameItems[] = {
    {P::kTitle, ui::Ctl::Static, u"", {0, 0, 1, 1}},
    {P::kNameHost, ui::Ctl::Control, u"", {5, 5, 100, 58}, 0, 0, {}, &kPanelnubClsid},
    {P::kSexLabel, ui::Ctl::Static, u"Geschlecht", {5, 66, 48, 8}},
    {P::kSexList, ui::Ctl::Custom, u"", {5, 76, 48, 60}, CBS_DROPDOWNLIST | WS_TABSTOP, 0, u"ComboBoxEx32"},
    {P::kReligionLabel, ui::Ctl::Static, u"Religion", {57, 66, 48, 8}},
    {P::kReligionList, ui::Ctl::ComboList, u"", {57, 76, 48, 100}, WS_VSCROLL},
    {P::kLiving, ui::Ctl::Check, u"&Person lebt noch", {5, 92, 100, 10}},
    {P::kPictureHost, ui::Ctl::Control, u"", {110, 5, 61, 97}, 0, 0, {}, &kPanelnubClsid},
    {P::kEventsLabel, ui::Ctl::Static, u"Personengebundene Ereignisse", {5, 106, 166, 10}},
    {P::kEventsHost, ui::Ctl::Control, u"", {5, 118, 166, 27}, 0, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kPersonName{kPersonNameTemplate, {176, 150}, WS_CHILD | DS_CONTROL, 0, u"",
                                         u"MS Sans Serif",    8,          kPersonNameItems};

}  // namespace

RES_DIALOG(kPersonName);
