// Edit command of the eighth kind.
#pragma once

#include "model/IEditCommand.h"

struct IEditCommand8 : IEditCommand {
    TAV_INTERFACE(IEditCommand8, IUnknown, "9024CDD5-02B3-4714-B69F-458E6AB68ABB")
};

inline constexpr const IID& IID_IEditCommand8 = IEditCommand8::tav_iid;
