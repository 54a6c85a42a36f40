// Edit command of the seventh kind.
#pragma once

#include "model/IEditCommand.h"

struct IEditCommand7 : IEditCommand {
    TAV_INTERFACE(IEditCommand7, IUnknown, "71977CD3-966D-4A77-A90A-B538B896E3EE")
};

inline constexpr const IID& IID_IEditCommand7 = IEditCommand7::tav_iid;
