// Listener of the modified and valid states of embedded edit dialogs: the reporter is the dialog whose state
// changed, arg is passed through unchanged.
#pragma once

#include "platform/com/unknown.h"

struct IChildState : IUnknown {
    TAV_INTERFACE(IChildState, IUnknown, "311823C9-9E47-4A6C-9CB5-0AC0717E9647")
    [[nodiscard]] virtual HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) = 0;
    [[nodiscard]] virtual HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) = 0;
};

inline constexpr const IID& IID_IChildState = IChildState::tav_iid;
