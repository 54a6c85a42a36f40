// Small attachment sources: a set of attachments, the union of two sources, a list of file paths and the
// attachments of another source re-issued as plain links.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "TavCore/model/IAttachment.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/values/TearOffFaces.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/storages.h"

class CAttachmentSet : public IAttachments {
public:
    virtual ~CAttachmentSet();
    // Appends the object's attachment, when it is one; no duplicate check.
    HRESULT add(IUnknown* object);

    LONG refs_ = 0;
    std::list<com::ComPtr<IAttachment>> attachments_;
};

class CJoinedAttachments : public IAttachments {
public:
    virtual ~CJoinedAttachments();

    LONG refs_ = 0;
    com::ComPtr<IAttachments> first_;
    com::ComPtr<IAttachments> second_;
};

// Each path is handed out as a new titled link attachment.
class CPathAttachments : public IAttachments, public OrderedListFace {
public:
    virtual ~CPathAttachments();

    LONG refs_ = 0;
    std::vector<std::u16string> paths_;
    com::ComPtr<IUriResolver> resolver_;
};

class CRelinkedAttachments : public IAttachments {
public:
    virtual ~CRelinkedAttachments();

    LONG refs_ = 0;
    com::ComPtr<IAttachments> source_;
    com::ComPtr<IUriResolver> resolver_;
};
