// The face that relays person-list events to the IPersonListEvents listeners.
#pragma once

#include "model/IPersonListEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IPersonListNotify : IPersonListEvents {
    TAV_INTERFACE(IPersonListNotify, IUnknown, "BB5B963A-6F9D-41EC-9FBF-89129347EAB3")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IPersonListNotify = IPersonListNotify::tav_iid;
