// Listener of person changes of a family tree. Arguments are model objects passed on unchecked.
#pragma once

#include "platform/com/unknown.h"

struct IPersonEvents : IUnknown {
    TAV_INTERFACE(IPersonEvents, IUnknown, "08737FF9-0A00-46BB-92D2-EBAFD89C686D")
    virtual HRESULT OnNewPerson(LONG_PTR person) = 0;
    // One value whose meaning the sender chooses.
    virtual HRESULT OnPersonChanged(LONG_PTR value) = 0;
    // The person count changed; the argument is a person list's IPersonManager.
    virtual HRESULT OnPersonsChanged(LONG_PTR personManager) = 0;
    // A partner link of the person changed.
    virtual HRESULT OnPartnersChanged(LONG_PTR person, LONG_PTR related) = 0;
};

inline constexpr const IID& IID_IPersonEvents = IPersonEvents::tav_iid;

// The same interface under the names other callers use.
using IPersonChangeEvents = IPersonEvents;
inline constexpr const IID& IID_IPersonChangeEvents = IPersonEvents::tav_iid;
using IListChangeEvents = IPersonEvents;
inline constexpr const IID& IID_IListChangeEvents = IPersonEvents::tav_iid;
