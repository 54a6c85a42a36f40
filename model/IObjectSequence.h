// Read-only list of information rows; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumObjectInfo;
struct IObjectInfo;

struct IObjectSequence : IUnknown {
    TAV_INTERFACE(IObjectSequence, IUnknown, "56AE78EB-569C-4E19-A599-B58B7FA54D7F")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IObjectInfo** item) = 0;
    virtual HRESULT get_Enum(IEnumObjectInfo** out) = 0;
};

inline constexpr const IID& IID_IObjectSequence = IObjectSequence::tav_iid;
