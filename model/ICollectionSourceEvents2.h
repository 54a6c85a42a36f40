// The second event interface a collection source offers to sinks, fired like the first.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICollectionSourceEvents2 : IUnknown {
    TAV_INTERFACE(ICollectionSourceEvents2, IUnknown, "0DB14B99-F758-458C-BF0B-15991EFB95AB")
    virtual HRESULT fire(IUnknown* argument) = 0;
};

inline constexpr const IID& IID_ICollectionSourceEvents2 = ICollectionSourceEvents2::tav_iid;
