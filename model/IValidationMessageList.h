// Read-only list of validation messages; items count from 1.
#pragma once

#include "platform/com/unknown.h"

struct IEnumValidationMessages;
struct IValidationMessage;

struct IValidationMessageList : IUnknown {
    TAV_INTERFACE(IValidationMessageList, IUnknown, "199FC39C-4F38-474D-9F13-AB328FAA17A1")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, IValidationMessage** item) = 0;
    virtual HRESULT get_Enum(IEnumValidationMessages** out) = 0;
};

inline constexpr const IID& IID_IValidationMessageList = IValidationMessageList::tav_iid;
