// Listener of the structural edits of a tree.
#pragma once

#include "platform/com/unknown.h"

// Reports creations and deletions in pairs of calls, the edited object first and, except for a
// person, the family, person or list it belongs to second. IStructureNotify inherits these calls
// in this order.
struct IStructureEvents : IUnknown {
    TAV_INTERFACE(IStructureEvents, IUnknown, "18C5310B-DE90-4DB2-B664-FF2372CBDC56")
    virtual HRESULT OnCreatePerson(IUnknown* person) = 0;
    virtual HRESULT OnDeletePerson(IUnknown* person) = 0;
    // Both arguments are plain IUnknown, so the compiler does not catch a child and family passed
    // in swapped order.
    virtual HRESULT OnCreateChild(IUnknown* child, IUnknown* family) = 0;
    virtual HRESULT OnDeleteChild(IUnknown* child, IUnknown* family) = 0;
    virtual HRESULT OnCreatePartner(IUnknown* partner, IUnknown* person) = 0;
    virtual HRESULT OnDeletePartner(IUnknown* partner, IUnknown* person) = 0;
    virtual HRESULT OnNewImage(IUnknown* image, IUnknown* list) = 0;
    virtual HRESULT OnDeleteImage(IUnknown* image, IUnknown* list) = 0;
};

inline constexpr const IID& IID_IStructureEvents = IStructureEvents::tav_iid;
// The main program's document names the same listener IPersonEditEvents.
using IPersonEditEvents = IStructureEvents;
