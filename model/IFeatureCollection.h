// Read-only list of the features of a list; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumFeatures;
struct IFeature;

struct IFeatureCollection : IUnknown {
    TAV_INTERFACE(IFeatureCollection, IUnknown, "32B1887D-223D-49CD-B9A9-6C0181C9FD4C")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IFeature** item) = 0;
    virtual HRESULT get_Enum(IEnumFeatures** out) = 0;
};

inline constexpr const IID& IID_IFeatureCollection = IFeatureCollection::tav_iid;
