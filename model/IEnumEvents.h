// Walks the events of an event list.
#pragma once

#include "model/ModelCollections.h"

struct IEvent;

struct IEnumEvents : ModelEnumerator<IEvent, IEnumEvents> {
    TAV_INTERFACE(IEnumEvents, IUnknown, "8010F74A-DB8F-4CAE-8DB5-8B7CE41BADE2")
};

inline constexpr const IID& IID_IEnumEvents = IEnumEvents::tav_iid;
