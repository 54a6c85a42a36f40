// Two objects that one finding or dialog concerns, each with a kind number (1 dates, 6 events).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IObjectPair : IUnknown {
    TAV_INTERFACE(IObjectPair, IUnknown, "8985ECE7-D68B-4411-B1C7-A08966680623")
    virtual HRESULT get_FirstKind(LONG* kind) = 0;
    virtual HRESULT get_First(REFIID iid, void** object) = 0;
    virtual HRESULT get_SecondKind(LONG* kind) = 0;
    virtual HRESULT get_Second(REFIID iid, void** object) = 0;
};

inline constexpr const IID& IID_IObjectPair = IObjectPair::tav_iid;
