// Edit command that does nothing: Execute answers E_NOTIMPL.
#pragma once

#include "model/IEditCommand.h"

struct INullCommand : IEditCommand {
    TAV_INTERFACE(INullCommand, IUnknown, "0E1B56E0-1754-4824-A5BF-55D1125B5F5C")
};

inline constexpr const IID& IID_INullCommand = INullCommand::tav_iid;
