// The callback through which a source fires an event: called once for every connection of the fired
// interface, in order, until one call fails.
#pragma once

#include "platform/com/connection.h"

struct IConnectionCallback : IUnknown {
    TAV_INTERFACE(IConnectionCallback, IUnknown, "3203A08D-907B-4A3E-BC57-556D2C4803FF")
    // data is the connection (its sink and cookie); sink the advised interface.
    virtual HRESULT notify_Sink(const CONNECTDATA* data, IUnknown* sink) = 0;
};

inline constexpr const IID& IID_IConnectionCallback = IConnectionCallback::tav_iid;
