// How a host gives a hosted page the edit manager its commands use. The page keeps the pointer without a
// reference: the host outlives it.
#pragma once

#include "platform/com/unknown.h"

struct IEditManager;

struct IEditManagerClient : IUnknown {
    TAV_INTERFACE(IEditManagerClient, IUnknown, "435359A4-968E-42D6-9A93-5B183688209A")
    [[nodiscard]] virtual HRESULT set_EditManager(IEditManager* manager) = 0;
};

inline constexpr const IID& IID_IEditManagerClient = IEditManagerClient::tav_iid;
