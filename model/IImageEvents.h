// Listener of the changes of images and other objects.
#pragma once

#include "platform/com/unknown.h"

struct IImageEvents : IUnknown {
    TAV_INTERFACE(IImageEvents, IUnknown, "CD2076C7-1F15-4031-B42C-74173BC971ED")
    virtual HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) = 0;
    virtual HRESULT OnObjectReleased(IUnknown* object) = 0;
};

inline constexpr const IID& IID_IImageEvents = IImageEvents::tav_iid;
// Other owners name the same listener IObjectChangeEvents.
using IObjectChangeEvents = IImageEvents;
