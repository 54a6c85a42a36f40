// A read-only collection of event types (IEventType items). Items count from 1.
#pragma once

#include "model/IEnumEventTypes.h"
#include "platform/com/unknown.h"

struct IEventTypeCollection : IUnknown {
    TAV_INTERFACE(IEventTypeCollection, IUnknown, "2EF5DFE7-EA10-445F-BFD2-D3B2C25983D6")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
    virtual HRESULT get_Enum(IEnumEventTypes** out) = 0;
};

inline constexpr const IID& IID_IEventTypeCollection = IEventTypeCollection::tav_iid;
