// Enumerator over command items: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct ICommandItem;

struct IEnumCommandItems : IUnknown {
    TAV_INTERFACE(IEnumCommandItems, IUnknown, "A4ABE62C-04F4-4155-BB2A-FB2FA356B7D0")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, ICommandItem** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumCommandItems** out) = 0;
};

inline constexpr const IID& IID_IEnumCommandItems = IEnumCommandItems::tav_iid;
