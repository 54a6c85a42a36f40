// Creates objects by class or interface id.
#pragma once

#include "platform/com/unknown.h"

struct IObjectFactory : IUnknown {
    TAV_INTERFACE(IObjectFactory, IUnknown, "52A2BFA9-A72D-4B1D-A14E-C5F69D28A4F5")
    virtual HRESULT create_Object(REFIID id, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IObjectFactory = IObjectFactory::tav_iid;
