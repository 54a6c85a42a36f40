// Listener of the persons of a tree.
#pragma once

#include "platform/com/unknown.h"

struct IPersonEvents : IUnknown {
    TAV_INTERFACE(IPersonEvents, IUnknown, "08737FF9-0A00-46BB-92D2-EBAFD89C686D")
    virtual HRESULT OnNewPerson(IUnknown* person) = 0;
    virtual HRESULT OnPersonChanged(LONG_PTR value) = 0;
    // The person list whose persons changed (the tree's IPersonManager for the tree).
    virtual HRESULT OnPersonsChanged(IUnknown* list) = 0;
    virtual HRESULT OnPartnerReplaced(LONG_PTR remaining, LONG_PTR partner) = 0;
};

inline constexpr const IID& IID_IPersonEvents = IPersonEvents::tav_iid;
// Other owners name the same listener IPersonChangeEvents or IListChangeEvents.
using IPersonChangeEvents = IPersonEvents;
using IListChangeEvents = IPersonEvents;
