// Enumerator over information rows: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IObjectInfo;

struct IEnumObjectInfo : IUnknown {
    TAV_INTERFACE(IEnumObjectInfo, IUnknown, "DD887941-7CF5-4F1F-93D3-AD85067F723F")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IObjectInfo** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumObjectInfo** out) = 0;
};

inline constexpr const IID& IID_IEnumObjectInfo = IEnumObjectInfo::tav_iid;
