// Template 8918: "Resultat der Validierung", the list of messages, the full text of one, the information
// panels of its object and its context, OK and Cancel; menu 9103, the dialog's context menu.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/validation/CValidateDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using V = CValidateDlg;
// LVS_OWNERDATA makes the list virtual: it stores no row texts and asks its owner for them while
// drawing, so the row count it is given must match the messages held. LVS_SHOWSELALWAYS keeps the
// selected row marked when the focus moves on to a panel. Ids 1 and 2 are IDOK and IDCANCEL, which
// Enter and Escape trigger.
constexpr ui::Item kValidateItems[] = {
    {V::kListLabel, ui::Ctl::Static, u"Resultate", {4, 4, 166, 8}},
    {V::kList,
     ui::Ctl::ListView,
     u"",
     {4, 14, 166, 56},
     LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {V::kTextLabel, ui::Ctl::Static, u"Vollst\u00e4ndiger Text", {4, 74, 166, 8}},
    {V::kText, ui::Ctl::Static, u"", {4, 84, 166, 16}},
    {V::kObjectLabel, ui::Ctl::Static, u"Objekt", {4, 104, 166, 8}},
    {V::kObjectPanel, ui::Ctl::Control, u"", {4, 114, 166, 12}, 0, 0, {}, &kPanelnubClsid},
    {V::kContextLabel, ui::Ctl::Static, u"Kontext", {4, 128, 166, 8}},
    {V::kContextPanel, ui::Ctl::Control, u"", {4, 138, 166, 12}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {4, 152, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {120, 152, 50, 14}},
};
// Sizes are dialog units, scaled with the 8 point font: 174 wide is the 166 of the controls plus a
// margin of 4 on either side. WS_THICKFRAME lets the user resize the dialog.
constexpr ui::DialogTemplate kValidate{kValidateTemplate,
                                       {174, 166},
                                       DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       0,
                                       u"Resultat der Validierung",
                                       u"MS Sans Serif",
                                       8,
                                       kValidateItems};

constexpr res::MenuItem kReportItems[] = {
    {V::kCopy, u"&Kopieren\tStrg+C"},
    {V::kSave, u"S&peichern\tStrg+S"},
    {0, {}, MF_SEPARATOR},
    {V::kInformation, u"&Informationen"},
};

}  // namespace

RES_DIALOG(kValidate);
RES_MENU(V::kMenu, {0, u"0x300e", 0, kReportItems});
