// Template 8868: the person tree, the menu button and the progress label below it, the status line below all;
// menu 9068: the list's context menu; menu 9034: the person editing commands added to it.
#include "TavDlgX/persons/CPersonListDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using Dlg = CPersonListDlg;

constexpr ui::Item kItems[] = {
    {Dlg::kTree, ui::Ctl::TreeView, u"", {2, 2, 24, 24}, WS_TABSTOP | 0x1AA0},
    {Dlg::kMenuButton, ui::Ctl::Button, u"", {28, 2, 11, 11}},
    {Dlg::kProgress, ui::Ctl::Static, u"", {28, 15, 11, 11}},
    {Dlg::kStatus, ui::Ctl::Static, u"", {2, 28, 37, 8}},
};
// The progress column keeps the button's width (its text runs upwards); the layout stretches the rest to the
// hosting control.
constexpr ui::DialogTemplate kPersonList{
    kPersonListTemplate, {41, 37}, WS_CHILD | DS_CONTROL, 0, u"", u"MS Sans Serif", 8, kItems};

constexpr res::MenuItem kExtremes[] = {
    {Dlg::kMaxDescendants, u"max desc"},
    {Dlg::kMaxAncestors, u"max ancestor"},
    {Dlg::kMaxDepth, u"max depth"},
    {Dlg::kExpand, u"Aufklappen"},
};
constexpr res::MenuItem kSorts[] = {
    {Dlg::kSortByDate, u"Nach &Datum"},
    {Dlg::kSortById, u"Nach &Index"},
    {Dlg::kSortByLastName, u"Nach Nachnamen"},
    {Dlg::kSortByGivenName, u"Nach Vornamen"},
};
constexpr res::MenuItem kListItems[] = {
    {Dlg::kInformation, u"&Informationen"},
    {Dlg::kPersonList, u"&Personenliste"},
    {0, {}, MF_SEPARATOR},
    {Dlg::kCopy, u"&Kopieren\tStrg+C"},
    {Dlg::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {Dlg::kRefresh, u"&Neuzeichnen\tF5"},
    {Dlg::kFind, u"&Suchen"},
    {0, u"0x3010", 0, kExtremes},
    {0, u"0x3001", 0, kSorts},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

constexpr res::MenuItem kEditItems[] = {
    {16427, u"&Neue Person"},         {16413, u"Person &bearbeiten"}, {16426, u"Neuen P&artner"},
    {16431, u"Neuen &Sohn"},          {16422, u"Neue &Tochter"},      {16421, u"Neues &Kind"},
    {16408, u"Person &l\u00f6schen"},
};

}  // namespace

RES_DIALOG(kPersonList);
RES_MENU(kPersonListMenu, {0, u"&Popup", 0, kListItems});
RES_MENU(kPersonEditMenu, {0, u"&Popup", 0, kEditItems});
