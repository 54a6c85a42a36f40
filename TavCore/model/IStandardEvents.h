// Small standard objects of a tree: standard events by kind and the lists chosen by a flag.
#pragma once

#include "platform/com/unknown.h"

struct IStandardEvents : IUnknown {
    TAV_INTERFACE(IStandardEvents, IUnknown, "38875050-8B1E-4B2C-A611-8088B14F39A4")
    virtual HRESULT get_Standard(LONG kind, IUnknown** out) = 0;
    virtual HRESULT get_List(LONG flag, LONG value, LONG_PTR unused, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IStandardEvents = IStandardEvents::tav_iid;
