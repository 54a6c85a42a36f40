// Gathers the attachments of the objects added to it: attachment sources, single attachments and objects
// whose information properties lead further. The result is rebuilt when it is empty.
#pragma once

#include <vector>

#include "TavCore/model/IAttachment.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IConfigurable.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CAttachmentSet;
struct IObjectInfo;

class CAttachmentCollector : public IAttachments, public IConfigurable {
public:
    virtual ~CAttachmentCollector();
    HRESULT add(IUnknown* object);
    HRESULT add_Properties(IObjectInfo* info);

    LONG refs_ = 0;
    std::vector<com::ComPtr<IAttachment>> result_;
    std::vector<com::ComPtr<IAttachment>> attachments_;
    std::vector<com::ComPtr<IAttachments>> sources_;
};

// Fills the set with the attachments of every person and family of the object, below them their events,
// notes, sources and picture lists.
void gather_TreeAttachments(CAttachmentSet* set, IUnknown* object);
