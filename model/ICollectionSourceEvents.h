// The first event interface a collection source offers to sinks: firing passes the argument to every advised
// sink until one fails.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICollectionSourceEvents : IUnknown {
    TAV_INTERFACE(ICollectionSourceEvents, IUnknown, "59D8E6D7-E7F8-41E1-8F10-53E0401A1984")
    virtual HRESULT fire(IUnknown* argument) = 0;
};

inline constexpr const IID& IID_ICollectionSourceEvents = ICollectionSourceEvents::tav_iid;
