/*
 * Shows the attachments of a mail object in a nested attachment list dialog. OnInitDialog places
 * that dialog in the kAttachments control; set_Objects then looks for a mail among the pane's
 * objects and passes its attachments on through show_Attachments and set_AttachmentObjects. The
 * window has to exist by then, otherwise a mail with attachments makes set_Objects return E_FAIL.
 */
#include "TavDlgX/mail/CSendMailDlg.h"

#include <wx/window.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IEditDialog.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kSendMailIcon = 8952, kSendMailIconAway = 8953;

}  // namespace

CSendMailDlg::CSendMailDlg(IUnknown* context) : CEditDlg(kSendMailTemplate, context, nullptr) {}

CSendMailDlg::~CSendMailDlg() = default;

HRESULT CSendMailDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Cleared first, so that mail() is null when neither of the new objects is a mail.
    mail_ = nullptr;
    for (IUnknown* candidate : {get_ObjectPtr(), get_OtherPtr()})
        if (candidate && SUCCEEDED(candidate->QueryInterface(IID_PPV_ARGS(&mail_)))) break;
    return show_Attachments(mail_.Get());
}

HRESULT CSendMailDlg::set_AttachmentObjects(IAttachments* attachments) {
    if (!IsWindow()) return E_FAIL;
    ComPtr<IEditDialog> list;
    const HRESULT hr = query_Control(GetDlgItem(kAttachments), com::iid_of<IEditDialog>, com::void_pp(&list));
    // A query that succeeds without giving a dialog also counts as a failure, E_FAIL.
    if (FAILED(hr) || !list) return FAILED(hr) ? hr : E_FAIL;
    return list->set_Objects(attachments, get_OtherPtr());
}

HRESULT CSendMailDlg::show_Attachments(IMailSender* mail) {
    ComPtr<IAttachments> attachments;
    if (!mail || FAILED(mail->QueryInterface(IID_PPV_ARGS(&attachments))) || !attachments) return S_OK;
    return set_AttachmentObjects(attachments.Get());
}

void CSendMailDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Registered before the controls are made, because OnInitDialog sets the icons only if the
    // button really is a CHoverButton.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CSendMailDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kSendMailIcon, kSendMailIconAway);
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The nested dialog is reached later through this same control, when set_AttachmentObjects
    // asks it for IEditDialog.
    host_Dialog(*this, kAttachments, kAttachmentListKind, context.Get());
    using ui::item;
    // Extra space goes to the attachment list; the label grows only in width and the button stays
    // at the top right.
    ui::apply_Panes(
        wx(),
        ui::hpane(5) << (ui::vpane(5) << item(kAttachmentsLabel, ui::grow_h) << item(kAttachments, ui::grow))
                     << item(kMenuButton, ui::top),
        5);
    // The menu button offers nothing of its own.
    commands().on(kMenuButton, [] {});
    OnInit_Ids({kAttachments, 0});
    return true;
}

void CSendMailDlg::OnDestroy() {
    // The pane's reference to the mail is released before the base class tears down.
    mail_ = nullptr;
    CEditDlg::OnDestroy();
}
