// The face that relays help requests to the IHelpTarget listeners.
#pragma once

#include "model/IHelpTarget.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IHelpNotify : IHelpTarget {
    TAV_INTERFACE(IHelpNotify, IUnknown, "92BD634D-2871-40FD-8043-9C58FF9BF662")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IHelpNotify = IHelpNotify::tav_iid;
