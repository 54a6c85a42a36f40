// Enumerator over feature lists: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IFeatureList;

struct IEnumFeatureLists : IUnknown {
    TAV_INTERFACE(IEnumFeatureLists, IUnknown, "41F3FF4F-14D5-4312-BD55-C908A7A4CB1E")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IFeatureList** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFeatureLists** out) = 0;
};

inline constexpr const IID& IID_IEnumFeatureLists = IEnumFeatureLists::tav_iid;
