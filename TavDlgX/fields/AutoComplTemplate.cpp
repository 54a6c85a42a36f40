// Template 8783: the auto-complete field, a combo box with its menu button; menu 9019, the field's menu.
#include "TavDlgX/fields/CAutoComplDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using A = CAutoComplDlg;
// The combo box is 27 wide, and after a gap of 1 the button takes 12, which fills the width of 40.
// The height of 60 counts the dropped-down list, so it exceeds the template's 12.
constexpr ui::Item kAutoComplItems[] = {
    {A::kCombo,
     ui::Ctl::Combo,
     u"",
     {0, 0, 27, 60},
     CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
    {A::kMenuButton, ui::Ctl::Button, u"", {28, 0, 12, 12}},
};
constexpr ui::DialogTemplate kAutoCompl{kAutoComplTemplate, {40, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kAutoComplItems};

constexpr res::MenuItem kFieldItems[] = {
    {A::kEditList, u"&Bearbeiten"},
    {A::kReset, u"&Zur\u00fccksetzen"},
    {A::kReferences, u"&Referenzen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kAutoCompl);
// CChangeFeatureDlg::kMenu has the same number, so a changed entry shows there too.
RES_MENU(A::kMenu, {0, u"&Popup", 0, kFieldItems});
