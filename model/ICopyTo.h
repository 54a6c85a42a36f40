// Copying an object into another.
#pragma once

#include "platform/com/unknown.h"

// The mirror of ICopyFrom: the object called is the source, the argument receives its content.
struct ICopyTo : IUnknown {
    TAV_INTERFACE(ICopyTo, IUnknown, "6BDEC087-9CD2-4E5C-991A-A55C97CB1885")
    virtual HRESULT copy_To(IUnknown* target) = 0;
};

inline constexpr const IID& IID_ICopyTo = ICopyTo::tav_iid;
