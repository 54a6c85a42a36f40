// Edit command of the eleventh kind.
#pragma once

#include "model/IEditCommand.h"

struct IEditCommand11 : IEditCommand {
    TAV_INTERFACE(IEditCommand11, IUnknown, "261A869F-148A-4805-A0C7-7D8605A6433E")
};

inline constexpr const IID& IID_IEditCommand11 = IEditCommand11::tav_iid;
