// Listener of a list of items (the event types of a kind): an item changed, was added, renamed or removed.
#pragma once

#include "platform/com/unknown.h"

struct IChangeEvents : IUnknown {
    TAV_INTERFACE(IChangeEvents, IUnknown, "DBE5D398-DAE2-449B-A0FD-339567F25F75")
    virtual HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) = 0;
    virtual HRESULT OnItemAdded(IUnknown* item) = 0;
    virtual HRESULT OnItemRenamed(IUnknown* item, LONG_PTR value) = 0;
    virtual HRESULT OnItemRemoved(IUnknown* item) = 0;
};

inline constexpr const IID& IID_IChangeEvents = IChangeEvents::tav_iid;
