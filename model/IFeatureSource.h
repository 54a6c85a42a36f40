// The object behind the current text of an auto-complete field.
#pragma once

#include "platform/com/unknown.h"

struct IFeatureSource : IUnknown {
    TAV_INTERFACE(IFeatureSource, IUnknown, "6C3A6157-3687-43BB-A2C1-11DAAB8E2D3D")
    // The feature with a reference, or null; S_OK.
    virtual HRESULT get_Feature(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IFeatureSource = IFeatureSource::tav_iid;
