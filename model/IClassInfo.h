// The class name and class id of an object.
#pragma once

#include "platform/com/unknown.h"

struct IClassInfo : IUnknown {
    TAV_INTERFACE(IClassInfo, IUnknown, "8B47D78E-2770-4725-9AF7-F4B8A23BE582")
    // The text stays owned by the object.
    virtual const char16_t* get_ClassName() = 0;
    virtual const GUID* get_ClassId() = 0;
};

inline constexpr const IID& IID_IClassInfo = IClassInfo::tav_iid;
