// Read-only list of attachments; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IAttachment;
struct IEnumAttachments;

struct IAttachmentList : IUnknown {
    TAV_INTERFACE(IAttachmentList, IUnknown, "8FD718C8-C540-4980-9D98-603604B8A10D")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IAttachment** item) = 0;
    virtual HRESULT get_Enum(IEnumAttachments** out) = 0;
};

inline constexpr const IID& IID_IAttachmentList = IAttachmentList::tav_iid;
