// A read-only collection of families (IFamily items): the families of a tree or of a person. Items count
// from 1.
#pragma once

#include "model/IEnumItems.h"
#include "platform/com/unknown.h"

struct IItemCollection : IUnknown {
    TAV_INTERFACE(IItemCollection, IUnknown, "03C2710E-A2B5-4C3E-ACA7-09293402DF9F")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
    virtual HRESULT get_Enum(IEnumItems** out) = 0;
};

inline constexpr const IID& IID_IItemCollection = IItemCollection::tav_iid;
