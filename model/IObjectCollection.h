// A read-only collection of model objects (persons of a tree, children of a family); items count from 1.
#pragma once

#include "model/IEnumObjects.h"
#include "platform/com/unknown.h"

struct IObjectCollection : IUnknown {
    TAV_INTERFACE(IObjectCollection, IUnknown, "CBB305A3-BDAA-48B1-93F6-3137C3539CA1")
    virtual HRESULT get_Count(LONG* count) = 0;
    // The item asked for the collection's item interface (IPerson for persons).
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
    virtual HRESULT get_Enum(IEnumObjects** out) = 0;
};

inline constexpr const IID& IID_IObjectCollection = IObjectCollection::tav_iid;
