// The face that relays child-dialog states to the IChildState listeners.
#pragma once

#include "model/IChildState.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IStateEvents : IChildState {
    TAV_INTERFACE(IStateEvents, IUnknown, "9BBA583E-A215-4FA1-AFE1-70F06C5D3315")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IStateEvents = IStateEvents::tav_iid;
