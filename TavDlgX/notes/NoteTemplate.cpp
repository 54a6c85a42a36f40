// Template 8859: the note pane, the note's text beside a column with the menu button over the attachment's
// path in vertical text; menu 9061, the pane's context menu.
#include "TavDlgX/notes/CNoteDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CNoteDlg;
constexpr ui::Item kNoteItems[] = {
    {D::kTextEdit,
     ui::Ctl::Edit,
     u"",
     {3, 3, 26, 17},
     ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
    // Never shown by the pane; its click would open the attachment's settings.
    {D::kAttachmentFrame, ui::Ctl::Static, u"", {3, 3, 26, 17}, SS_NOTIFY, 0, {}, nullptr, true},
    {D::kMenuButton, ui::Ctl::Button, u"", {32, 3, 10, 10}},
    {D::kNameLabel, ui::Ctl::Static, u"", {33, 14, 8, 6}},
};
constexpr ui::DialogTemplate kNote{
    kNoteTemplate, {45, 23}, WS_CHILD | DS_CONTROL, WS_EX_CONTROLPARENT, u"", u"", 8, kNoteItems};

constexpr res::MenuItem kAttachmentItems[] = {
    {D::kEditAttachment, u"&Bearbeiten"},
    {D::kBrowse, u"&Durchsuchen"},
    {D::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {D::kInformation, u"&Informationen"},
    {D::kPreview, u"&Vorschau"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kNote);
RES_MENU(D::kMenu, {0, u"&Popup", 0, kAttachmentItems});
