// Read-only list of sources; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumSources;
struct ISource;

struct ISourceCollection : IUnknown {
    TAV_INTERFACE(ISourceCollection, IUnknown, "34545041-09A0-4D83-8561-6D9EDB104A38")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, ISource** item) = 0;
    virtual HRESULT get_Enum(IEnumSources** out) = 0;
};

inline constexpr const IID& IID_ISourceCollection = ISourceCollection::tav_iid;
