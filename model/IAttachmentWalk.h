// Visits every attachment of a family tree.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IAttachmentWalk : IUnknown {
    TAV_INTERFACE(IAttachmentWalk, IUnknown, "213D11A2-0D40-4AD6-8163-A5EF67385CC2")
    virtual HRESULT walk_Attachments() = 0;
};

inline constexpr const IID& IID_IAttachmentWalk = IAttachmentWalk::tav_iid;
