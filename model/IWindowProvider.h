// An object that owns a window: its handle, for owners of boxes and messages.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IWindowProvider : IUnknown {
    TAV_INTERFACE(IWindowProvider, IUnknown, "A5EA6E06-5D63-4A11-B1A5-A27FE5F8BC40")
    virtual HRESULT get_Window(HWND* out) = 0;
};

inline constexpr const IID& IID_IWindowProvider = IWindowProvider::tav_iid;
