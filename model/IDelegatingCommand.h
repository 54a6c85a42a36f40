// Edit command that carries out its edit through an object-pair command.
#pragma once

#include "model/IEditCommand.h"

struct IDelegatingCommand : IEditCommand {
    TAV_INTERFACE(IDelegatingCommand, IUnknown, "7A9BD7AE-1DAE-4736-9689-7FC173A3A24F")
};

inline constexpr const IID& IID_IDelegatingCommand = IDelegatingCommand::tav_iid;
