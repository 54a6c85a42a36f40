// Copies an object, or makes a new empty one of its class.
#pragma once

#include "platform/com/unknown.h"

struct ICloneable : IUnknown {
    TAV_INTERFACE(ICloneable, IUnknown, "9A45A36A-E295-4ECA-BF6E-117933E651B1")
    virtual HRESULT clone_Object(REFIID iid, void** out) = 0;
    virtual HRESULT new_Object(REFIID iid, void** out) = 0;
};

inline constexpr const IID& IID_ICloneable = ICloneable::tav_iid;
