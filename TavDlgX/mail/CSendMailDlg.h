// The mail attachments pane: the attachments of a mail object in the attachment list pane, before the mail
// is sent. The mail object carries the attachments and sends itself.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IAttachments.h"
#include "model/IMailSender.h"

inline constexpr UINT kSendMailTemplate = 8893;

class CSendMailDlg : public CEditDlg {
public:
    static constexpr int kAttachments = 8235, kAttachmentsLabel = 8236, kMenuButton = 8355;
    static constexpr int kAttachmentListKind = 47;

    explicit CSendMailDlg(IUnknown* context);
    ~CSendMailDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"SendMailDlg"; }
    // Keeps the first of the objects that is a mail and shows its attachments.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // The attachments with the pane's other object go to the attachment list.
    virtual HRESULT set_AttachmentObjects(IAttachments* attachments);
    // The mail's attachments, when it has any; S_OK without.
    virtual HRESULT show_Attachments(IMailSender* mail);

    IMailSender* mail() const { return mail_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    ComPtr<IMailSender> mail_;
};
