// The messages of a check in the order they were added.
#pragma once

#include "platform/com/unknown.h"

struct IValidationMessageList;

struct IValidationResults : IUnknown {
    TAV_INTERFACE(IValidationResults, IUnknown, "B3AC65F5-C292-4324-A056-1704CA660D54")
    [[nodiscard]] virtual HRESULT add_Message(LONG code, const char16_t* text, IUnknown* object,
                                              IUnknown* related) = 0;
    virtual HRESULT get_Messages(IValidationMessageList** out) = 0;
};

inline constexpr const IID& IID_IValidationResults = IValidationResults::tav_iid;

// The same interface under the names other callers use.
using IValidationReport = IValidationResults;
inline constexpr const IID& IID_IValidationReport = IValidationResults::tav_iid;
using IMessageList = IValidationResults;
inline constexpr const IID& IID_IMessageList = IValidationResults::tav_iid;
