// An object that hands out its content as a collection answering IObjectList.
#pragma once

#include "platform/com/unknown.h"

struct ICollectionSource : IUnknown {
    TAV_INTERFACE(ICollectionSource, IUnknown, "A5874CB3-3050-4966-B027-B55262FAFCA9")
    virtual HRESULT get_Collection(IUnknown** out) = 0;
};

inline constexpr const IID& IID_ICollectionSource = ICollectionSource::tav_iid;

// The same interface under the names other callers use.
using IFilterSource = ICollectionSource;
inline constexpr const IID& IID_IFilterSource = ICollectionSource::tav_iid;
