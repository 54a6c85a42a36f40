// Accepting dropped or pasted data.
#pragma once

#include "platform/com/unknown.h"

struct IObjectDrop : IUnknown {
    TAV_INTERFACE(IObjectDrop, IUnknown, "86E879BA-4563-45D5-A507-3C2D1266FDAD")
    virtual HRESULT drop_Data(IUnknown* data, BOOL* changed) = 0;
    // S_OK when the data can be taken.
    virtual HRESULT can_Drop(IUnknown* data) = 0;
};

inline constexpr const IID& IID_IObjectDrop = IObjectDrop::tav_iid;
