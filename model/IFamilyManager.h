// A set of families: the families of a tree or of a person.
#pragma once

#include "platform/com/unknown.h"

struct IItemCollection;

struct IFamilyManager : IUnknown {
    TAV_INTERFACE(IFamilyManager, IUnknown, "E43AE840-1F2A-4772-A1C1-B5F395F0879A")
    virtual HRESULT get_Families(IItemCollection** out) = 0;
};

inline constexpr const IID& IID_IFamilyManager = IFamilyManager::tav_iid;
