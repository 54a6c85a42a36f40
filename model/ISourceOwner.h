// An object that cites sources: persons, families and events.
#pragma once

#include "platform/com/unknown.h"

struct ISourceable;

struct ISourceOwner : IUnknown {
    TAV_INTERFACE(ISourceOwner, IUnknown, "63134E85-546B-4C92-B4B3-B6EDDAAE6455")
    // The source container, made on first use.
    virtual HRESULT get_Sources(ISourceable** out) = 0;
};

inline constexpr const IID& IID_ISourceOwner = ISourceOwner::tav_iid;

// The same interface under the names other callers use.
using ICitations = ISourceOwner;
inline constexpr const IID& IID_ICitations = ISourceOwner::tav_iid;
