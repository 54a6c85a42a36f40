// The change notification of edit fields and edit dialogs: a listener with one operation and the broadcaster
// that calls it on every advised listener, stopping at the first failure.
#pragma once

#include "platform/com/unknown.h"

struct IFieldEvents : IUnknown {
    TAV_INTERFACE(IFieldEvents, IUnknown, "E04A030A-142A-4155-AD7C-B8BEFDCFCE5D")
    virtual HRESULT changed(IUnknown* sender) = 0;
};

struct IFieldNotify : IUnknown {
    TAV_INTERFACE(IFieldNotify, IUnknown, "E022A5FD-A098-4325-B68E-C58E5343F45D")
    virtual HRESULT changed(IUnknown* sender) = 0;
};

inline constexpr const IID& IID_IFieldEvents = IFieldEvents::tav_iid;
inline constexpr const IID& IID_IFieldNotify = IFieldNotify::tav_iid;
