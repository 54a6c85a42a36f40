// Yields a collection on request: a source object together with the getter that is called on it.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICollectionSource : IUnknown {
    TAV_INTERFACE(ICollectionSource, IUnknown, "A5874CB3-3050-4966-B027-B55262FAFCA9")
    virtual HRESULT get_Collection(IUnknown** collection) = 0;
};

inline constexpr const IID& IID_ICollectionSource = ICollectionSource::tav_iid;

// The export type list's name for the same face; its collection is the filter list.
using IFilterSource = ICollectionSource;
inline constexpr const IID& IID_IFilterSource = ICollectionSource::tav_iid;
