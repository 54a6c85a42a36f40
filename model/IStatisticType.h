// One of the seven statistic types.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Hands out a type's name and its number; IStatistics gives the current type as this object, while
// its set_Type takes a plain LONG.
struct IStatisticType : IUnknown {
    TAV_INTERFACE(IStatisticType, IUnknown, "65A588F0-2776-4BDB-AD93-B0AF85515C61")
    virtual HRESULT get_Name(const char16_t** name) = 0;
    virtual HRESULT get_Value(LONG* type) = 0;
};

inline constexpr const IID& IID_IStatisticType = IStatisticType::tav_iid;
