// An object that hands out its objects as a collection answering IObjectList.
#pragma once

#include "platform/com/unknown.h"

struct IObjectProvider : IUnknown {
    TAV_INTERFACE(IObjectProvider, IUnknown, "147A9280-F348-425E-909B-1F27EC139245")
    virtual HRESULT get_Objects(IUnknown** out) = 0;
};

inline constexpr const IID& IID_IObjectProvider = IObjectProvider::tav_iid;
