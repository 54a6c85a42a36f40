// The persons of a tree as parent links (IParentLink items); the class interface hands it out. Items count
// from 1.
#pragma once

#include "model/IEnumPersonLinks.h"
#include "platform/com/unknown.h"

struct IPersonLinkCollection : IUnknown {
    TAV_INTERFACE(IPersonLinkCollection, IUnknown, "0C0FDEED-0BBE-41BF-A65C-33621B6CC2B7")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
    virtual HRESULT get_Enum(IEnumPersonLinks** out) = 0;
};

inline constexpr const IID& IID_IPersonLinkCollection = IPersonLinkCollection::tav_iid;
