// Listener of the state of embedded child dialogs.
#pragma once

#include "platform/com/unknown.h"

struct IChildState : IUnknown {
    TAV_INTERFACE(IChildState, IUnknown, "311823C9-9E47-4A6C-9CB5-0AC0717E9647")
    virtual HRESULT OnStateChanged(LONG_PTR child, LONG_PTR state, LONG_PTR value) = 0;
    virtual HRESULT OnStateClosed(LONG_PTR child, LONG_PTR state, LONG_PTR value) = 0;
};

inline constexpr const IID& IID_IChildState = IChildState::tav_iid;
