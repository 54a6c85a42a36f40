// Listener of a feature list: a feature changed, or the list was reset.
#pragma once

#include "platform/com/unknown.h"

struct IFeatureEvents : IUnknown {
    TAV_INTERFACE(IFeatureEvents, IUnknown, "FFCA8510-B5CF-4B0F-9941-5E1762945469")
    virtual HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) = 0;
    virtual HRESULT OnFeaturesReset(IUnknown* source) = 0;
};

inline constexpr const IID& IID_IFeatureEvents = IFeatureEvents::tav_iid;
