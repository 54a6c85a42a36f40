// Ordering of an object against another of its kind.
#pragma once

#include "platform/com/unknown.h"

struct IComparable : IUnknown {
    TAV_INTERFACE(IComparable, IUnknown, "08EC7385-6F62-417D-B2A9-42875E521ABE")
    // Negative, 0 or positive.
    virtual HRESULT compare_To(IUnknown* other, LONG* result) = 0;
};

inline constexpr const IID& IID_IComparable = IComparable::tav_iid;
