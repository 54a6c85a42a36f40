// Sends a family tree as a zipped family file, or a chart as a JPEG picture, by e-mail.
#pragma once

#include "platform/com/unknown.h"

struct IAttachments;

struct IMailSender : IUnknown {
    TAV_INTERFACE(IMailSender, IUnknown, "8BE1A4E3-6290-4768-9274-45EDE778B46B")
    virtual HRESULT send() = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IMailSender() = default;

public:
    virtual HRESULT make_JpegAttachment(IAttachments** out, IUnknown* chart) = 0;
    virtual HRESULT make_ZipAttachment(IAttachments** out, IUnknown* tree) = 0;
    virtual HRESULT send_Mail(IAttachments* attachments) = 0;
    // The mail session, made on first use.
    virtual HRESULT get_Session(IUnknown** out) = 0;
    // Makes the attachments of the held object once.
    virtual HRESULT prepare_Attachments() = 0;
};

inline constexpr const IID& IID_IMailSender = IMailSender::tav_iid;

// The same interface under the names other callers use.
using ISendMail = IMailSender;
inline constexpr const IID& IID_ISendMail = IMailSender::tav_iid;
