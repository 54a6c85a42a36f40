// Writes an edit back to its objects; findings go into the report.
#pragma once

#include "platform/com/unknown.h"

struct IApply : IUnknown {
    TAV_INTERFACE(IApply, IUnknown, "0F460280-63B6-4C4F-82D7-2C6C5A31FB7C")
    [[nodiscard]] virtual HRESULT apply_All(IUnknown* report) = 0;
    // The apply run that precedes a validation.
    [[nodiscard]] virtual HRESULT apply_for_Validation(IUnknown* report) = 0;
};

inline constexpr const IID& IID_IApply = IApply::tav_iid;
