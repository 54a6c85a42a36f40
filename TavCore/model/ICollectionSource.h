// An object that hands out its content as a collection.
#pragma once

#include "platform/com/unknown.h"

struct IObjectList;

struct ICollectionSource : IUnknown {
    TAV_INTERFACE(ICollectionSource, IUnknown, "A5874CB3-3050-4966-B027-B55262FAFCA9")
    virtual HRESULT get_Collection(IObjectList** out) = 0;
};

inline constexpr const IID& IID_ICollectionSource = ICollectionSource::tav_iid;
