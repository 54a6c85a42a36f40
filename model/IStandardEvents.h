// The tree's standard orders of persons: a sorts-before test by kind (id, date, given name, surname, the four
// events) and a comparer of persons and families by key and direction.
#pragma once

#include "platform/com/unknown.h"

struct IStandardEvents : IUnknown {
    TAV_INTERFACE(IStandardEvents, IUnknown, "38875050-8B1E-4B2C-A611-8088B14F39A4")
    // An IPersonOrder of kind 0 to 7.
    virtual HRESULT get_Event(LONG kind, IUnknown** out) = 0;
    // An ISortOrder of key 0 to 3, ascending when the direction is non-zero.
    virtual HRESULT new_Comparer(LONG key, LONG direction, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IStandardEvents = IStandardEvents::tav_iid;
