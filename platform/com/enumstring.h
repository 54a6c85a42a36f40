// IEnumString: texts handed out one by one, each a copy in task memory that the caller frees with
// CoTaskMemFree. The source of a text field's autocompletion.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEnumString : IUnknown {
    TAV_INTERFACE(IEnumString, IUnknown, "00000101-0000-0000-C000-000000000046")
    // S_FALSE when fewer than count texts were left; fetched may be null.
    virtual HRESULT Next(ULONG count, LPOLESTR* texts, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumString** out) = 0;
};

inline constexpr const IID& IID_IEnumString = IEnumString::tav_iid;
