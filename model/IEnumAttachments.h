// Enumerator over attachments: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IAttachment;

struct IEnumAttachments : IUnknown {
    TAV_INTERFACE(IEnumAttachments, IUnknown, "E4595929-D5C1-47C4-9F87-8C0A0612740B")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IAttachment** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumAttachments** out) = 0;
};

inline constexpr const IID& IID_IEnumAttachments = IEnumAttachments::tav_iid;
