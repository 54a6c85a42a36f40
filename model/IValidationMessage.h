// One message of a check: a code, the object it is about and a related object.
#pragma once

#include "platform/com/unknown.h"

struct IValidationMessage : IUnknown {
    TAV_INTERFACE(IValidationMessage, IUnknown, "4984F899-A6EA-4618-AF31-05BAB10820F6")
    // E_POINTER when there is no object.
    virtual HRESULT get_Object(REFIID iid, void** out) = 0;
    virtual HRESULT get_Related(REFIID iid, void** out) = 0;
    virtual HRESULT get_Code(LONG* code) = 0;
};

inline constexpr const IID& IID_IValidationMessage = IValidationMessage::tav_iid;
