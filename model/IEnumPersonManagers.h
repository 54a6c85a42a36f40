// Enumerator over person lists: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IPersonManager;

struct IEnumPersonManagers : IUnknown {
    TAV_INTERFACE(IEnumPersonManagers, IUnknown, "0820D73C-F0B2-4E6B-995A-7317440067B6")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IPersonManager** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPersonManagers** out) = 0;
};

inline constexpr const IID& IID_IEnumPersonManagers = IEnumPersonManagers::tav_iid;
