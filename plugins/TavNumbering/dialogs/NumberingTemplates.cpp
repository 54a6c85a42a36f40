// Templates 3000 (the options) and 3004 (the result of a run).
#include "platform/com/guid.h"
#include "platform/resources/dialogs.h"
#include "plugins/TavNumbering/dialogs/NumberingDialogs.h"

namespace {

using numbering::COptionsDlg;
using numbering::CResultDlg;

// The dialog-hosting control's class, which the dialog library fills.
constexpr GUID kDialogContainer = com::make_guid("A0E21822-0AC1-4D56-9B4A-448D75ED36BC");

// The check box id must be the constant that COptionsDlg looks up. The right margin equals the
// left one: 205 - (148 + 50) = 7, and 46 - (25 + 14) leaves 7 below the buttons.
constexpr ui::Item kOptionItems[] = {
    {COptionsDlg::kSpouses,
     ui::Ctl::Check,
     u"&Ehepartner mit Nummern versehen",
     {7, 7, 191, 10},
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {7, 25, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {148, 25, 50, 14}, WS_TABSTOP},
};

// Has no WS_THICKFRAME, so the size is fixed, and COptionsDlg sets up no panes.
constexpr ui::DialogTemplate kOptions{COptionsDlg::kTemplate,
                                      {205, 46},
                                      DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                      0,
                                      u"Nummerierungsoptionen",
                                      u"MS Sans Serif",
                                      8,
                                      kOptionItems};

// The container starts out empty; CResultDlg::show_Persons puts the person list page into it when
// the dialog opens. It ends at 26 + 70 = 96, which leaves 4 units above the buttons.
constexpr ui::Item kResultItems[] = {
    {CResultDlg::kText,
     ui::Ctl::Static,
     u"Folgende Personen wurden erfolgreich mit einer Nummer versehen.",
     {7, 7, 146, 16}},
    {CResultDlg::kPersons, ui::Ctl::Control, u"", {7, 26, 146, 70}, WS_TABSTOP, 0, {}, &kDialogContainer},
    {1, ui::Ctl::DefButton, u"&OK", {7, 100, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {103, 100, 50, 14}, WS_TABSTOP},
};

// WS_THICKFRAME lets the user resize this dialog; the panes set up in CResultDlg::OnInitDialog
// then move and stretch the items.
constexpr ui::DialogTemplate kResult{
    CResultDlg::kTemplate,
    {160, 121},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Resultat",
    u"MS Sans Serif",
    8,
    kResultItems};

}  // namespace

RES_DIALOG(kOptions);
RES_DIALOG(kResult);
