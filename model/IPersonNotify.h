// The face that relays person events to the IPersonEvents listeners.
#pragma once

#include "model/IPersonEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IPersonNotify : IPersonEvents {
    TAV_INTERFACE(IPersonNotify, IUnknown, "25765558-424E-42A2-B8D6-077C764F8CE4")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IPersonNotify = IPersonNotify::tav_iid;
