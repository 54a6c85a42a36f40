// The face that relays menu objects to the IMenuSink listeners.
#pragma once

#include "model/IMenuSink.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IMenuEvents : IMenuSink {
    TAV_INTERFACE(IMenuEvents, IUnknown, "E80F2BAF-B4BD-4F59-9F38-2438B045B948")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IMenuEvents = IMenuEvents::tav_iid;
