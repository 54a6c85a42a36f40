// IObjectList: the generic face of every read-only collection of the system: a count, items counted from 1
// and an enumerator. Every typed collection answers this id as well.
#pragma once

#include "platform/com/unknown.h"

struct IObjectList : IUnknown {
    TAV_INTERFACE(IObjectList, IUnknown, "C972F14A-08C8-4AA2-AAEC-AA5DCF3A2A53")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
    virtual HRESULT get_Enum(IUnknown** out) = 0;
};
