// A window object that hosts route commands and command updates to.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICommandTarget : IUnknown {
    TAV_INTERFACE(ICommandTarget, IUnknown, "D8EA785F-EF70-4194-8F0D-424CB3B0DD00")
    // The command as WM_COMMAND parameters; the message argument is not read.
    virtual HRESULT OnCommand(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    // Runs the update handlers of the command: an id without one leaves both values as they are.
    virtual HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) = 0;
};

inline constexpr const IID& IID_ICommandTarget = ICommandTarget::tav_iid;
