// A list of objects frozen at the moment it was taken.
#pragma once

#include "platform/com/unknown.h"

struct IObjectList;

struct IObjectSnapshot : IUnknown {
    TAV_INTERFACE(IObjectSnapshot, IUnknown, "694C4660-7237-4BCA-A70A-41804BBD46E7")
    virtual HRESULT get_Collection(IObjectList** out) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // The index counts from 0.
    virtual HRESULT get_Item(IUnknown** item, LONG index) = 0;
};

inline constexpr const IID& IID_IObjectSnapshot = IObjectSnapshot::tav_iid;
