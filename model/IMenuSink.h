// Listener of menu objects offered by a document.
#pragma once

#include "platform/com/unknown.h"

struct IMenuSink : IUnknown {
    TAV_INTERFACE(IMenuSink, IUnknown, "5C911767-62CF-4377-BEFF-46E0E8A4F611")
    virtual HRESULT on_Menu(IUnknown* menu) = 0;
};

inline constexpr const IID& IID_IMenuSink = IMenuSink::tav_iid;
