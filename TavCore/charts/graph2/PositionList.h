// The places of a layout as a list: items are pointers into the layout result's own position records.
#pragma once

#include "TavLayout/LayoutInterfaces.h"
#include "platform/com/unknown.h"

struct IPositionEnum : IUnknown {
    TAV_INTERFACE(IPositionEnum, IUnknown, "3BF5EBA9-D5EE-4FCD-820E-358536CCC314")
    virtual HRESULT Next(ULONG count, const CPositionRecord** records, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IPositionEnum** out) = 0;
};

struct IPositionList : IUnknown {
    TAV_INTERFACE(IPositionList, IUnknown, "3EAED52E-5E16-4B70-BDA5-8439EBC2C5EC")
    virtual HRESULT get_Count(LONG* count) = 0;
    // Items count from 1.
    virtual HRESULT get_Item(LONG index, const CPositionRecord** record) = 0;
    virtual HRESULT get_Enum(IPositionEnum** out) = 0;
};
