// Three-way comparison with another object of the same kind.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IComparable : IUnknown {
    TAV_INTERFACE(IComparable, IUnknown, "08EC7385-6F62-417D-B2A9-42875E521ABE")
    // Negative, 0 or positive.
    virtual HRESULT compare_To(IUnknown* other, LONG* difference) = 0;
};

inline constexpr const IID& IID_IComparable = IComparable::tav_iid;
