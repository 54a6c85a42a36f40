// Read-only list of feature lists; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumFeatureLists;
struct IFeatureList;

struct IFeatureListCollection : IUnknown {
    TAV_INTERFACE(IFeatureListCollection, IUnknown, "0CD6A262-8A5F-4B75-B975-ED7037054859")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IFeatureList** item) = 0;
    virtual HRESULT get_Enum(IEnumFeatureLists** out) = 0;
};

inline constexpr const IID& IID_IFeatureListCollection = IFeatureListCollection::tav_iid;
