// The death event: the event operations and an emptiness test that includes the cause.
#pragma once

#include "model/IEventBase.h"

struct IEvent2 : IEventBase {
    TAV_INTERFACE(IEvent2, IUnknown, "30DB2D3F-8CC5-48D0-8292-C8B239C6DEAD")
    // S_OK when nothing is recorded, the living flag not looked at.
    virtual HRESULT is_Empty() = 0;
};

inline constexpr const IID& IID_IEvent2 = IEvent2::tav_iid;
