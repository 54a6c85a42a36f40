// Listener of family changes: a family itself, and the children of a family.
#pragma once

#include "platform/com/unknown.h"

struct IFamilyEvents : IUnknown {
    TAV_INTERFACE(IFamilyEvents, IUnknown, "8791C6D3-20B4-40F4-B942-CF7D98F79832")
    virtual HRESULT OnFamilyChanged(LONG_PTR family) = 0;
    // A child link of the family changed; the family answers its partners.
    virtual HRESULT OnChildrenChanged(LONG_PTR person, LONG_PTR family) = 0;
};

inline constexpr const IID& IID_IFamilyEvents = IFamilyEvents::tav_iid;

// The same interface under the names other callers use.
using IFamilyChangeEvents = IFamilyEvents;
inline constexpr const IID& IID_IFamilyChangeEvents = IFamilyEvents::tav_iid;
using ILinkChangeEvents = IFamilyEvents;
inline constexpr const IID& IID_ILinkChangeEvents = IFamilyEvents::tav_iid;
