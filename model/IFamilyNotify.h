// The face, without an interface id of its own, that relays family events to the IFamilyEvents listeners.
#pragma once

#include "model/IFamilyEvents.h"
#include "platform/com/connection.h"

struct IFamilyNotify : IFamilyEvents {
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};
