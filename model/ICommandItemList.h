// Read-only list of command items; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct ICommandItem;
struct IEnumCommandItems;

struct ICommandItemList : IUnknown {
    TAV_INTERFACE(ICommandItemList, IUnknown, "2654EF3E-7698-4E9F-8879-DF2C9B93832F")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, ICommandItem** item) = 0;
    virtual HRESULT get_Enum(IEnumCommandItems** out) = 0;
};

inline constexpr const IID& IID_ICommandItemList = ICommandItemList::tav_iid;
