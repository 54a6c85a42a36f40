// Takes an object dropped or pasted onto a target: a picture list takes a picture, a date a text.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IObjectDropTarget : IUnknown {
    TAV_INTERFACE(IObjectDropTarget, IUnknown, "86E879BA-4563-45D5-A507-3C2D1266FDAD")
    // Takes the data's object; effect is set when it was taken.
    virtual HRESULT drop_Object(IUnknown* data, LONG* effect) = 0;
    // Asks the data for what the target takes; object may be null.
    virtual HRESULT can_Drop(IUnknown* data, void** object) = 0;
};

inline constexpr const IID& IID_IObjectDropTarget = IObjectDropTarget::tav_iid;

// The date value's name: assign_Text and query_Text of a dropped text.
using ITextAssign = IObjectDropTarget;
inline constexpr const IID& IID_ITextAssign = IObjectDropTarget::tav_iid;
