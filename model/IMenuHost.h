// What shows a context menu for a library's window: the main frame, with the command target that answers
// the chosen command.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IMenuHost : IUnknown {
    TAV_INTERFACE(IMenuHost, IUnknown, "371FAB34-694A-445B-8641-409AB9441325")
    virtual HRESULT track_Menu(HMENU menu, POINT at, IUnknown* target) = 0;
};

inline constexpr const IID& IID_IMenuHost = IMenuHost::tav_iid;
