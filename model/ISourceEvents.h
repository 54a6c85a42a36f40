// Listener of the sources of a tree.
#pragma once

#include "platform/com/unknown.h"

// ISourceNotify inherits both calls, so a method added, removed or reordered here also shifts the
// vtable slots of that relay.
struct ISourceEvents : IUnknown {
    TAV_INTERFACE(ISourceEvents, IUnknown, "CE8A1EDD-F675-422E-8566-B9715063DA13")
    virtual HRESULT OnSourceChanged(IUnknown* source) = 0;
    virtual HRESULT OnSourcesReset(IUnknown* container) = 0;
};

inline constexpr const IID& IID_ISourceEvents = ISourceEvents::tav_iid;
