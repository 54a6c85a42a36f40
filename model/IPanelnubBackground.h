// The background a Panelnub control's window asks its host for: the host paints it into the asking window's
// region.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct IPanelnubBackground : IUnknown {
    TAV_INTERFACE(IPanelnubBackground, IUnknown, "32B8331A-BB95-44D5-AB51-26C50AF495C6")
    // Paints the background of `window` into `region` of `dc`.
    [[nodiscard]] virtual HRESULT erase(HDC dc, HWND window, HRGN region) = 0;
};

inline constexpr const IID& IID_IPanelnubBackground = IPanelnubBackground::tav_iid;
