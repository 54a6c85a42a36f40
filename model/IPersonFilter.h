// A person filter, or one of the filters it is made of. What it shows and which filters it holds it tells
// through IObjectInfo (its caption and its property items).
#pragma once

#include "platform/com/unknown.h"

struct IPersonFilter : IUnknown {
    TAV_INTERFACE(IPersonFilter, IUnknown, "BA2AF984-D982-4F45-8DF8-2C6C78CA02DB")
};

inline constexpr const IID& IID_IPersonFilter = IPersonFilter::tav_iid;
