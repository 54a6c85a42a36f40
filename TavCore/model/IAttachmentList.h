// A read-only list of attachments.
#pragma once

#include "TavCore/model/ModelCollections.h"

struct IAttachment;
struct IEnumAttachments;

// IAttachment and IEnumAttachments are only forward-declared here, so code that calls into either
// must include their headers.
struct IAttachmentList : ModelList<IAttachment, IEnumAttachments> {
    TAV_INTERFACE(IAttachmentList, IUnknown, "8FD718C8-C540-4980-9D98-603604B8A10D")
};

inline constexpr const IID& IID_IAttachmentList = IAttachmentList::tav_iid;
