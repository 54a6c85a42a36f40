// Template 8778: the address dialog, the address type above the address (street, postal code, city and
// country in two auto-complete fields) and the ways to reach the owner; menu 9016, the dialog's menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/fields/CAddressDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CAddressDlg;
// ES_AUTOHSCROLL lets a text run on past the visible width of its field.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// Rows within a group are 14 units apart and end at 175, 7 short of the width of 182: the street
// field runs from 72 to 175, the phone field to 142 with its button from 145 to 175. City and
// country are empty hosts into which CAddressDlg::OnInitDialog puts the auto-complete dialogs. The
// ids written as plain numbers appear again in the icon, enabling, label and pane code of
// CAddressDlg.cpp, so a changed number has to change there too.
constexpr ui::Item kAddressItems[] = {
    {D::kTypeCaption, ui::Ctl::Static, u"Adre\u00dftyp", {7, 4, 120, 12}},
    {D::kMenuButton, ui::Ctl::Button, u"", {163, 4, 12, 12}},
    {8222, ui::Ctl::Icon, u"", {7, 19, 10, 10}, SS_ICON},
    {D::kTypeList, ui::Ctl::ComboList, u"", {24, 18, 151, 60}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kAddressCaption, ui::Ctl::Static, u"Adresse", {7, 33, 120, 12}},
    {8345, ui::Ctl::Icon, u"", {7, 48, 10, 10}, SS_ICON},
    {8695, ui::Ctl::Static, u"Stra\u00dfe:", {20, 49, 50, 8}},
    {D::kStreet, ui::Ctl::Edit, u"", {72, 47, 103, 12}, kEdit},
    {8346, ui::Ctl::Icon, u"", {7, 62, 10, 10}, SS_ICON},
    {8742, ui::Ctl::Static, u"PLZ:", {20, 63, 50, 8}},
    {D::kPostCode, ui::Ctl::Edit, u"", {72, 61, 103, 12}, kEdit},
    {8347, ui::Ctl::Icon, u"", {7, 76, 10, 10}, SS_ICON},
    {8280, ui::Ctl::Static, u"Stadt:", {20, 77, 50, 8}},
    {D::kCity, ui::Ctl::Control, u"", {72, 75, 103, 12}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {8348, ui::Ctl::Icon, u"", {7, 90, 10, 10}, SS_ICON},
    {8314, ui::Ctl::Static, u"Land:", {20, 91, 50, 8}},
    {D::kCountry, ui::Ctl::Control, u"", {72, 89, 103, 12}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kContactCaption, ui::Ctl::Static, u"Kommunikation", {7, 103, 120, 12}},
    {8579, ui::Ctl::Icon, u"", {7, 118, 10, 10}, SS_ICON},
    {8580, ui::Ctl::Static, u"Telephon:", {20, 119, 50, 8}},
    {D::kPhone, ui::Ctl::Edit, u"", {72, 117, 70, 12}, kEdit},
    {8334, ui::Ctl::Button, u"&W\u00e4hlen", {145, 117, 30, 12}},
    {8261, ui::Ctl::Static, u"Mobiltelephon:", {20, 133, 50, 8}},
    {D::kMobile, ui::Ctl::Edit, u"", {72, 131, 70, 12}, kEdit},
    {8335, ui::Ctl::Button, u"&W\u00e4hlen", {145, 131, 30, 12}},
    {8384, ui::Ctl::Static, u"FAX:", {20, 147, 50, 8}},
    {D::kFax, ui::Ctl::Edit, u"", {72, 145, 103, 12}, kEdit},
    {8452, ui::Ctl::Icon, u"", {7, 160, 10, 10}, SS_ICON},
    {8510, ui::Ctl::Static, u"email - Adresse:", {20, 161, 50, 8}},
    {D::kEmail, ui::Ctl::Edit, u"", {72, 159, 70, 12}, kEdit},
    {D::kSend, ui::Ctl::Button, u"&Senden", {145, 159, 30, 12}},
    {8453, ui::Ctl::Static, u"Homepage:", {20, 175, 50, 8}},
    {D::kHomePage, ui::Ctl::Edit, u"", {72, 173, 70, 12}, kEdit},
    {D::kOpenHomePage, ui::Ctl::Button, u"&Homepage", {145, 173, 30, 12}},
};
// WS_CHILD with DS_CONTROL makes this a part of another window, with tab stops that join those of
// the parent dialog.
constexpr ui::DialogTemplate kAddress{kAddressTemplate, {182, 193}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kAddressItems};

// CAddressDlg::add_Commands handles these three commands and enables them while an address is on
// display.
constexpr res::MenuItem kAddressMenuItems[] = {
    {D::kClear, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {D::kApply, u"&\u00dcbernehmen"},
    {D::kValidate, u"&Validieren"},
};

}  // namespace

RES_DIALOG(kAddress);
// The menu opens in two ways, from the hover button and from a right click in the dialog.
RES_MENU(D::kMenu, {0, u"&Popup", 0, kAddressMenuItems});
