// Listener of the changes of a family.
#pragma once

#include "platform/com/unknown.h"

struct IFamilyEvents : IUnknown {
    TAV_INTERFACE(IFamilyEvents, IUnknown, "8791C6D3-20B4-40F4-B942-CF7D98F79832")
    virtual HRESULT OnFamilyChanged(IUnknown* family) = 0;
    virtual HRESULT OnChildrenChanged(IUnknown* child, IUnknown* family) = 0;
};

inline constexpr const IID& IID_IFamilyEvents = IFamilyEvents::tav_iid;
// Other owners name the same listener IFamilyChangeEvents or ILinkChangeEvents.
using IFamilyChangeEvents = IFamilyEvents;
using ILinkChangeEvents = IFamilyEvents;
