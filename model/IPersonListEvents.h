// Listener of the membership of person lists.
#pragma once

#include "platform/com/unknown.h"

struct IPersonListEvents : IUnknown {
    TAV_INTERFACE(IPersonListEvents, IUnknown, "B5218381-22F9-4DE5-9A94-75966D990BDE")
    virtual HRESULT OnPersonListChanged(IUnknown* list) = 0;
};

inline constexpr const IID& IID_IPersonListEvents = IPersonListEvents::tav_iid;
