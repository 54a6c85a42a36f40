// The attached files of an object, as a new list.
#pragma once

#include "platform/com/unknown.h"

struct IAttachments : IUnknown {
    TAV_INTERFACE(IAttachments, IUnknown, "01B23686-FC3E-4087-AF0A-91BA777521FF")
    virtual HRESULT get_Attachments(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IAttachments = IAttachments::tav_iid;
