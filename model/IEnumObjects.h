// The enumerator of an object collection.
#pragma once

#include "platform/com/unknown.h"

// Declares a cursor that hands items out as plain IUnknown, so a caller has to query each one for
// the interface it needs.
struct IEnumObjects : IUnknown {
    TAV_INTERFACE(IEnumObjects, IUnknown, "78392393-C816-4F75-B114-67AAA9822A7B")
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumObjects** out) = 0;
};

inline constexpr const IID& IID_IEnumObjects = IEnumObjects::tav_iid;
