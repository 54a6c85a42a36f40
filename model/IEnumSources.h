// Enumerator over sources: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct ISource;

struct IEnumSources : IUnknown {
    TAV_INTERFACE(IEnumSources, IUnknown, "10D6F117-B044-4DB0-B0B8-51589751C81B")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, ISource** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSources** out) = 0;
};

inline constexpr const IID& IID_IEnumSources = IEnumSources::tav_iid;
