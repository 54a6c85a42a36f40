// The face that relays structural edits to the IStructureEvents listeners.
#pragma once

#include "model/IStructureEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IStructureNotify : IStructureEvents {
    TAV_INTERFACE(IStructureNotify, IUnknown, "039E66CB-256A-4366-B23F-3F3B999E1822")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IStructureNotify = IStructureNotify::tav_iid;
