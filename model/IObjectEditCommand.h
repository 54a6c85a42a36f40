// Edit command over an object pair or one object.
#pragma once

#include "model/IEditCommand.h"

struct IObjectEditCommand : IEditCommand {
    TAV_INTERFACE(IObjectEditCommand, IUnknown, "AE5D74B7-4D2A-4F1B-97AE-B30695A24698")
};

inline constexpr const IID& IID_IObjectEditCommand = IObjectEditCommand::tav_iid;
