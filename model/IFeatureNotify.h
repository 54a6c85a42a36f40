// The face that relays feature events to the IFeatureEvents listeners.
#pragma once

#include "model/IFeatureEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IFeatureNotify : IFeatureEvents {
    TAV_INTERFACE(IFeatureNotify, IUnknown, "73B8CA6B-F999-4F48-84DB-E2C9698210EB")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IFeatureNotify = IFeatureNotify::tav_iid;
