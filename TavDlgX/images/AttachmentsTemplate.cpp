// Template 8782: the attachment list with the menu button and the counter in a narrow column on its right,
// and the information line below; menu 9018, the pane's drop-down and context menu; template 8793, the
// modal dialog around the pane.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/images/CAttachmentDlg.h"
#include "TavDlgX/images/CEditAttachmentsDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CAttachmentDlg;

// The list owns no rows (LVS_OWNERDATA) but asks the pane for them. It ends at x 55, so the column
// at 56 with its width of 12 ends at 68, one unit inside the width of 69. The counter, at 14 with
// a height of 13, ends level with the list at 27.
constexpr ui::Item kAttachmentsItems[] = {
    {D::kMenuButton, ui::Ctl::Button, u"", {56, 1, 12, 12}},
    {D::kList,
     ui::Ctl::ListView,
     u"List1",
     {1, 1, 54, 26},
     LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {D::kCounter, ui::Ctl::Static, u"", {56, 14, 12, 13}},
    {D::kInfo, ui::Ctl::Static, u"", {1, 28, 67, 8}},
};
// WS_CHILD and DS_CONTROL let the pane sit as a child inside another dialog, so it has neither a
// caption nor buttons of its own to close it.
constexpr ui::DialogTemplate kAttachments{kAttachmentsTemplate, {69, 37}, WS_CHILD | DS_CONTROL, 0, u"",
                                          u"MS Sans Serif",     8,        kAttachmentsItems};

// The menu order is not the order of the view numbers: these four commands select the views 0, 2,
// 3 and 1 in CAttachmentDlg.
constexpr res::MenuItem kViewItems[] = {
    {D::kLargeView, u"&Gro\u00dfe Symbole"},
    {D::kSmallView, u"&Kleine Symbole"},
    {D::kListView, u"&Liste"},
    {D::kDetailsView, u"&Details"},
};
// The help entry 57670 is 0xE146, the standard ID_HELP.
constexpr res::MenuItem kPaneItems[] = {
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kValidate, u"&Validieren"},
    {D::kProperties, u"&Eigenschaften"},
    {D::kRedraw, u"&Neuzeichnen\tF5"},
    {D::kViewer, u"ID_CMD_LAUNCH_VIEWER"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3005", MF_POPUP, kViewItems},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

// Again a margin of 7 units all round: 7 + 220 + 7 gives 234, and 133 + 14 + 7 gives 154.
constexpr ui::Item kEditAttachmentsItems[] = {
    {CEditAttachmentsDlg::kPane, ui::Ctl::Control, u"", {7, 7, 220, 120}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {7, 133, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {177, 133, 50, 14}},
};
constexpr ui::DialogTemplate kEditAttachments{kEditAttachmentsTemplate,
                                              {234, 154},
                                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                              0,
                                              u"Bilder und sonstige Anlagen ",
                                              u"MS Sans Serif",
                                              8,
                                              kEditAttachmentsItems};

}  // namespace

RES_DIALOG(kAttachments);
RES_DIALOG(kEditAttachments);
RES_MENU(kAttachmentsMenu, {0, u"0x3004", 0, kPaneItems});
