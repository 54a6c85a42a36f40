// Enumerator over validation messages: hands out each item with a reference.
#pragma once

#include "platform/com/unknown.h"

struct IValidationMessage;

struct IEnumValidationMessages : IUnknown {
    TAV_INTERFACE(IEnumValidationMessages, IUnknown, "415A8FE9-526F-4E12-9F8E-9D16A830818C")
    // S_OK when it filled the request, S_FALSE when fewer items were left.
    virtual HRESULT Next(ULONG count, IValidationMessage** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumValidationMessages** out) = 0;
};

inline constexpr const IID& IID_IEnumValidationMessages = IEnumValidationMessages::tav_iid;
