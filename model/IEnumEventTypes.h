// The enumerator of a read-only collection of event types (IEventType items).
#pragma once

#include "platform/com/unknown.h"

struct IEnumEventTypes : IUnknown {
    TAV_INTERFACE(IEnumEventTypes, IUnknown, "24D1E830-A6AA-4EF6-9173-83F8CB02B9D0")
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumEventTypes** out) = 0;
};

inline constexpr const IID& IID_IEnumEventTypes = IEnumEventTypes::tav_iid;
