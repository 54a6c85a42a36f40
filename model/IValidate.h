// Runs the checking pass over an object.
#pragma once

#include "platform/com/unknown.h"

struct IValidate : IUnknown {
    TAV_INTERFACE(IValidate, IUnknown, "B3C63C5C-E413-4CCA-B922-6A985DADABED")
    // The report to write findings into comes first, then the flags word every validator ORs its bits into.
    virtual HRESULT Validate(IUnknown* object, LONG* flags) = 0;
};

inline constexpr const IID& IID_IValidate = IValidate::tav_iid;
