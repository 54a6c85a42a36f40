// The face that relays object events to the IDialogEvents listeners of its owner.
#pragma once

#include "model/IDialogEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IObjectNotify : IDialogEvents {
    TAV_INTERFACE(IObjectNotify, IUnknown, "43C53148-FC0D-4D26-AE94-1ADF94779F3C")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IObjectNotify = IObjectNotify::tav_iid;
