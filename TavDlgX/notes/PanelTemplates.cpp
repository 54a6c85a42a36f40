// Templates of the document panes: 8780 the active-document pane (its document's frame beside the menu
// button, menu 9015), 8919 the document viewer panel, which draws its document itself, and 8920 the
// verification panel with its menu button.
#include "TavDlgX/notes/CActiveDocumentDlg.h"
#include "TavDlgX/notes/CVerifyDlg.h"
#include "TavDlgX/notes/CViewerDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

constexpr ui::Item kActiveDocumentItems[] = {
    {CActiveDocumentDlg::kMenuButton, ui::Ctl::Button, u"", {62, 3, 11, 11}},
};
constexpr ui::DialogTemplate kActiveDocument{
    kActiveDocumentTemplate, {76, 42}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kActiveDocumentItems};
constexpr res::MenuItem kDocumentItems[] = {
    {CActiveDocumentDlg::kNew, u"ID_FILE_NEW"},
    {CActiveDocumentDlg::kOpen, u"ID_FILE_OPEN"},
    {CActiveDocumentDlg::kSave, u"ID_FILE_SAVE"},
    {CActiveDocumentDlg::kSaveAs, u"ID_FILE_SAVE_AS"},
};

constexpr ui::DialogTemplate kViewer{kViewerTemplate, {74, 56}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, {}};

constexpr ui::Item kVerifyItems[] = {
    {CVerifyDlg::kMenuButton, ui::Ctl::Button, u"", {56, 3, 11, 11}},
};
constexpr ui::DialogTemplate kVerify{kVerifyTemplate, {70, 51}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kVerifyItems};

}  // namespace

RES_DIALOG(kActiveDocument);
RES_MENU(CActiveDocumentDlg::kMenu, {0, u"&Popup", 0, kDocumentItems});
RES_DIALOG(kViewer);
RES_DIALOG(kVerify);
