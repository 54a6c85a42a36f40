// Attachments of the core library: a free-standing link that owns its path (and, titled, a title), and the
// view of a link record an owner keeps, which forwards the file operations to the record.
#pragma once

#include <string>

#include "TavCore/images/CFileLinkObject.h"
#include "TavCore/model/IAttachment.h"
#include "TavCore/model/IText.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CLinkAttachment : public IAttachment, public IStringable, public IText {
public:
    virtual ~CLinkAttachment();

    LONG refs_ = 0;
    std::u16string path_;
    // Released on destruction; this class never sets it.
    com::ComPtr<IUnknown> held_;
};

class CTitledLinkAttachment : public CLinkAttachment {
public:
    ~CTitledLinkAttachment() override;

    std::u16string title_;
};

class CRecordAttachment : public CFileLinkObject, public IAttachment {
public:
    ~CRecordAttachment() override;

    // The base's owner is the base source that gives the owner's base folder.
    // -1 until computed.
    LONG iconId_ = -1;
};
