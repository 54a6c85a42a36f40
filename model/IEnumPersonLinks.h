// The enumerator of the persons of a tree as parent links (IParentLink items); the class interface hands it
// out.
#pragma once

#include "platform/com/unknown.h"

struct IEnumPersonLinks : IUnknown {
    TAV_INTERFACE(IEnumPersonLinks, IUnknown, "D1764705-9FB7-4062-BEFF-13E578E1E479")
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPersonLinks** out) = 0;
};

inline constexpr const IID& IID_IEnumPersonLinks = IEnumPersonLinks::tav_iid;
