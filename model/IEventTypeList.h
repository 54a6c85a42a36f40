// The face of an event-type list (and of the tree) that relays list changes to the IChangeEvents listeners.
#pragma once

#include "model/IChangeEvents.h"
#include "platform/com/connection.h"
#include "platform/com/unknown.h"

struct IEventTypeList : IChangeEvents {
    TAV_INTERFACE(IEventTypeList, IUnknown, "428608A3-8580-48D1-ABB2-6D679F2CD03B")
    // The owner's connection-point container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;
};

inline constexpr const IID& IID_IEventTypeList = IEventTypeList::tav_iid;
// Other owners name the same face IChangeNotify.
using IChangeNotify = IEventTypeList;
