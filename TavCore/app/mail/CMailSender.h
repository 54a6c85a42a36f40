// Sends the family tree as a zipped family file, or a chart as a JPEG picture, as attachments of a new mail
// in the user's mail program.
#pragma once

#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IMailSender.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CMailSender : public com::ComObject<IMailSender, IEditDialog, ISelection, IAttachments, IObjectFactory,
                                          IConfigurable> {
public:
    CMailSender();
    ~CMailSender() override;

    // IMailSender
    HRESULT send() override;
    HRESULT make_JpegAttachment(IAttachments** out, IUnknown* chart) override;
    HRESULT make_ZipAttachment(IAttachments** out, IUnknown* tree) override;
    // Copies each attachment into a folder of its own under the process's mail folder, named after its title,
    // and hands the copies to the mail program. The copies stay until the process ends (the mail program
    // reads them later); when the mail program cannot be started they are removed at once.
    HRESULT send_Mail(IAttachments* attachments) override;
    // There is no mail session object on this platform: E_NOINTERFACE.
    HRESULT get_Session(IUnknown** out) override;
    HRESULT prepare_Attachments() override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IAttachments
    HRESULT get_Attachments(IUnknown** out) override;

    // IObjectFactory
    HRESULT create_Object(REFIID id, IUnknown** out) override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    // Exports the object into a new temporary file with the extension and wraps it in a temporary set.
    HRESULT make_Attachment(IAttachments** out, IUnknown* object, const char16_t* extension, UINT setTitle);

    // the object to send
    com::ComPtr<IUnknown> object_;
    // prepared once per object
    com::ComPtr<IAttachments> attachments_;
    // the mail session, made on first use
    com::ComPtr<IUnknown> session_;
};

HRESULT create_MailSender(IUnknown** out);
