// Templates 8909, the text field with its menu button, and 8910, the modal "Text eingeben"; menu 9097, the
// text field's menu.
#include "TavDlgX/fields/CTextDlg.h"
#include "TavDlgX/fields/CTextInDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// The button starts one unit after the edit and ends at 43 + 12 = 55, the template's width.
// CTextDlg finds both controls by these ids to fill, frame and enable them.
constexpr ui::Item kFieldItems[] = {
    {CTextDlg::kEdit,
     ui::Ctl::Edit,
     u"",
     {0, 0, 42, 12},
     ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CTextDlg::kMenuButton, ui::Ctl::Button, u"", {43, 0, 12, 12}},
};
constexpr ui::DialogTemplate kField{kTextFieldTemplate, {55, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kFieldItems};

// Ids 1 and 2 are IDOK and IDCANCEL, under which CTextInDlg lays the buttons out. Edit and second
// button both end at 182, which leaves the left margin of 5 on the right as well.
constexpr ui::Item kInputItems[] = {
    {CTextInDlg::kLabel, ui::Ctl::Static, u"Text", {5, 5, 177, 8}},
    {CTextInDlg::kEdit,
     ui::Ctl::Edit,
     u"",
     {5, 15, 177, 22},
     ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"OK", {5, 42, 50, 14}},
    {2, ui::Ctl::Button, u"Abbruch", {132, 42, 50, 14}},
};
// WS_THICKFRAME makes the dialog resizable; the panes set in CTextInDlg then give the edit the
// additional room.
constexpr ui::DialogTemplate kInput{kTextInTemplate,
                                    {187, 61},
                                    DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                    0,
                                    u"Text eingeben",
                                    u"MS Sans Serif",
                                    8,
                                    kInputItems};

constexpr res::MenuItem kMenuItems[] = {
    {16715, u"&Bearbeiten"},
    {16789, u"&Referenzen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kField);
RES_DIALOG(kInput);
// CTextDlg uses this one menu for its button and for the context menu, so a changed entry shows in
// both.
RES_MENU(CTextDlg::kMenu, {0, u"&Popup", 0, kMenuItems});
