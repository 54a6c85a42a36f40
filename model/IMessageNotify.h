// The face that relays messages to the IMessageEvents listeners.
#pragma once

#include "model/IMessageEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IMessageNotify : IMessageEvents {
    TAV_INTERFACE(IMessageNotify, IUnknown, "B2D07F43-4CCA-47CD-A35F-5F9774055A38")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IMessageNotify = IMessageNotify::tav_iid;
