// Hands out the objects of an owner as a generic object list.
#pragma once

#include "platform/com/unknown.h"

struct IObjectList;

struct IObjectSetSource : IUnknown {
    TAV_INTERFACE(IObjectSetSource, IUnknown, "147A9280-F348-425E-909B-1F27EC139245")
    virtual HRESULT get_Objects(IObjectList** out) = 0;
};

inline constexpr const IID& IID_IObjectSetSource = IObjectSetSource::tav_iid;
// The sources container names the same face IObjectProvider.
using IObjectProvider = IObjectSetSource;
inline constexpr const IID& IID_IObjectProvider = IObjectSetSource::tav_iid;
