// A set of persons: the persons of a tree, of a person list or of a person set.
#pragma once

#include "platform/com/unknown.h"

struct IObjectCollection;

struct IPersonManager : IUnknown {
    TAV_INTERFACE(IPersonManager, IUnknown, "9707BAD2-C8B9-4907-A086-E48783532B8F")
    virtual HRESULT get_Persons(IObjectCollection** out) = 0;
};

inline constexpr const IID& IID_IPersonManager = IPersonManager::tav_iid;
