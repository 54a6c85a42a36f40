// Listener of the structural edits of a family tree: persons, children, partners and images made or
// removed. Arguments are the model objects concerned, passed on unchecked and uncounted.
#pragma once

#include "platform/com/unknown.h"

struct IStructureEvents : IUnknown {
    TAV_INTERFACE(IStructureEvents, IUnknown, "18C5310B-DE90-4DB2-B664-FF2372CBDC56")
    virtual HRESULT OnCreatePerson(LONG_PTR person) = 0;
    virtual HRESULT OnDeletePerson(LONG_PTR person) = 0;
    virtual HRESULT OnCreateChild(LONG_PTR child, LONG_PTR family) = 0;
    virtual HRESULT OnDeleteChild(LONG_PTR child, LONG_PTR family) = 0;
    virtual HRESULT OnCreatePartner(LONG_PTR partner, LONG_PTR person) = 0;
    virtual HRESULT OnDeletePartner(LONG_PTR partner, LONG_PTR person) = 0;
    // An image joined an object's image list.
    virtual HRESULT OnNewImage(LONG_PTR image, LONG_PTR imageList) = 0;
    virtual HRESULT OnDeleteImage(LONG_PTR image, LONG_PTR imageList) = 0;
};

inline constexpr const IID& IID_IStructureEvents = IStructureEvents::tav_iid;
