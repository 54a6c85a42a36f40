// The face that relays object changes to the IImageEvents listeners.
#pragma once

#include "model/IImageEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IImageNotify : IImageEvents {
    TAV_INTERFACE(IImageNotify, IUnknown, "3370EF47-856A-47AF-8664-F7930C1A9A98")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IImageNotify = IImageNotify::tav_iid;
