// Read-only list of person lists; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumPersonManagers;
struct IPersonManager;

struct IPersonManagerList : IUnknown {
    TAV_INTERFACE(IPersonManagerList, IUnknown, "56AF2765-1290-4183-AEB7-60EC61BA8B8B")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IPersonManager** item) = 0;
    virtual HRESULT get_Enum(IEnumPersonManagers** out) = 0;
};

inline constexpr const IID& IID_IPersonManagerList = IPersonManagerList::tav_iid;
