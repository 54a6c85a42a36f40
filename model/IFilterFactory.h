// The filters an object or a plug-in file offers.
#pragma once

#include "platform/com/unknown.h"

struct IFilterFactory : IUnknown {
    TAV_INTERFACE(IFilterFactory, IUnknown, "F2004D7F-E169-4CAD-915C-B4547EFE0948")
    virtual HRESULT get_Filters(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IFilterFactory = IFilterFactory::tav_iid;
