// Template 8781: the full and the stored path, the browse button, the missing-file note and the preview on
// the left; the menu button above the vertical path text on the right. Menu 9017 is the pane's menu.
#include "TavDlgX/images/CSelectAttachmentDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CSelectAttachmentDlg;

constexpr ui::Item kAttachmentItems[] = {
    {D::kMenuButton, ui::Ctl::Button, u"", {84, 1, 12, 12}},
    {D::kFullLabel, ui::Ctl::Static, u"Voller Pfad", {1, 1, 80, 8}},
    {D::kFullPath, ui::Ctl::Edit, u"", {1, 9, 80, 12}, ES_AUTOHSCROLL | ES_READONLY},
    {D::kStoredLabel, ui::Ctl::Static, u"Relativer Pfad", {1, 22, 80, 8}},
    {D::kStoredPath, ui::Ctl::Edit, u"", {1, 30, 56, 12}, ES_AUTOHSCROLL | ES_READONLY},
    {D::kBrowseButton, ui::Ctl::Button, u"&Durchsuchen", {58, 30, 23, 12}},
    {D::kPreview, ui::Ctl::Static, u"", {1, 51, 80, 2}, SS_NOTIFY},
    {D::kMissing, ui::Ctl::Static, u"", {1, 43, 80, 8}},
    {D::kPathText, ui::Ctl::Static, u"", {84, 14, 12, 39}},
};
constexpr ui::DialogTemplate kAttachment{kAttachmentTemplate, {97, 54}, WS_CHILD | DS_CONTROL, 0, u"",
                                         u"MS Sans Serif",    8,        kAttachmentItems};

constexpr res::MenuItem kPaneItems[] = {
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {D::kViewer, u"ID_CMD_LAUNCH_VIEWER"},
    {D::kBrowse, u"&Durchsuchen"},
    {D::kValidate, u"&Validieren"},
};

}  // namespace

RES_DIALOG(kAttachment);
RES_MENU(kAttachmentMenu, {0, u"0x3004", 0, kPaneItems});
