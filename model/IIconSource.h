// The icon of an object and its icon number.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/icon.h"

struct IIconSource : IUnknown {
    TAV_INTERFACE(IIconSource, IUnknown, "0619AC40-5358-42F8-B0FD-5F63E9DB8ED6")
    virtual HRESULT get_Icon(HICON* icon) = 0;
    virtual HRESULT get_IconId(LONG* id) = 0;
};

inline constexpr const IID& IID_IIconSource = IIconSource::tav_iid;
