// Making an object a copy of another.
#pragma once

#include "platform/com/unknown.h"

struct ICopyFrom : IUnknown {
    TAV_INTERFACE(ICopyFrom, IUnknown, "3ED82359-578D-4848-970F-7E6B606C3FB8")
    virtual HRESULT copy_From(IUnknown* source) = 0;
};

inline constexpr const IID& IID_ICopyFrom = ICopyFrom::tav_iid;
