// Template 8893: the mail attachments pane, the attachment list under its label and the menu button.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/mail/CSendMailDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using M = CSendMailDlg;

constexpr ui::Item kSendMailItems[] = {
    {M::kAttachmentsLabel, ui::Ctl::Static, u"Anlagen", {4, 4, 150, 8}},
    {M::kAttachments, ui::Ctl::Control, u"", {4, 14, 150, 80}, 0, 0, {}, &kPanelnubClsid},
    {M::kMenuButton, ui::Ctl::Button, u"...", {158, 14, 14, 12}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kSendMail{
    kSendMailTemplate, {176, 98}, WS_CHILD | DS_CONTROL, WS_EX_CONTROLPARENT, u"", u"", 8, kSendMailItems};

}  // namespace

RES_DIALOG(kSendMail);
