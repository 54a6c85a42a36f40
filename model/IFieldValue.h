// The writing side of a column of the event table: puts a text into the value the column reads from a row
// object, or clears it.
#pragma once

#include "platform/com/unknown.h"

struct IFieldValue : IUnknown {
    TAV_INTERFACE(IFieldValue, IUnknown, "18D8E294-9B62-4AFB-AB91-D53989B09B8A")
    [[nodiscard]] virtual HRESULT put_Value(const char16_t* value, IUnknown* row) = 0;
    [[nodiscard]] virtual HRESULT clear_Value(IUnknown* row) = 0;
};

inline constexpr const IID& IID_IFieldValue = IFieldValue::tav_iid;
