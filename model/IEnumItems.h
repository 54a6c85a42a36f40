// The enumerator of a read-only collection of families (IFamily items): the families of a tree or of a
// person.
#pragma once

#include "platform/com/unknown.h"

struct IEnumItems : IUnknown {
    TAV_INTERFACE(IEnumItems, IUnknown, "9FE7034B-2E55-4676-BC04-B361467A90C4")
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumItems** out) = 0;
};

inline constexpr const IID& IID_IEnumItems = IEnumItems::tav_iid;
