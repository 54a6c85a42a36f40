// What the main program offers the libraries through its service object: an interface of the main frame's
// services by IID (a fresh language object for IBabel).
#pragma once

#include "platform/com/unknown.h"

struct IHostServices : IUnknown {
    TAV_INTERFACE(IHostServices, IUnknown, "D5D6C781-5BE8-4223-BE53-E7C4924AACA6")
    virtual HRESULT get_Service(REFIID iid, void** out) = 0;
};

inline constexpr const IID& IID_IHostServices = IHostServices::tav_iid;
