// The face that relays source events to the ISourceEvents listeners.
#pragma once

#include "model/ISourceEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct ISourceNotify : ISourceEvents {
    TAV_INTERFACE(ISourceNotify, IUnknown, "E90DF8B0-3A42-475F-97C9-448ABF55F764")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_ISourceNotify = ISourceNotify::tav_iid;
