// Makes the drawing surfaces of a chart.
#pragma once

#include "platform/com/unknown.h"

struct ICanvasFactory : IUnknown {
    TAV_INTERFACE(ICanvasFactory, IUnknown, "107B32CA-16D6-4CB9-A7C2-3067D348A435")
    virtual HRESULT create_Canvas(LONG kind, IUnknown* target, IUnknown** out) = 0;
};

inline constexpr const IID& IID_ICanvasFactory = ICanvasFactory::tav_iid;
