// Enumerator over features: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IFeature;

struct IEnumFeatures : IUnknown {
    TAV_INTERFACE(IEnumFeatures, IUnknown, "27FA9F28-49E2-428E-83BB-AD3173D28710")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IFeature** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFeatures** out) = 0;
};

inline constexpr const IID& IID_IEnumFeatures = IEnumFeatures::tav_iid;
