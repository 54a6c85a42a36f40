// The place of a model object: its parent (a family, a person or the tree's root family) and the tree it
// belongs to.
#pragma once

#include "platform/com/unknown.h"

struct IFamilyTree;

struct IParentLink : IUnknown {
    TAV_INTERFACE(IParentLink, IUnknown, "8DB86A14-674D-4913-8B8B-70D686FEC729")
    virtual HRESULT get_Parent(IUnknown** out) = 0;
    virtual HRESULT get_Root(IFamilyTree** out) = 0;
    // The object's members as a collection: the persons of a family (the tree's: all persons), the families
    // of a person, the lists of a feature catalog, the features of a list.
    virtual HRESULT get_Members(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IParentLink = IParentLink::tav_iid;
