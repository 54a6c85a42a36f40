// Edit command of the tenth kind.
#pragma once

#include "model/IEditCommand.h"

struct IEditCommand10 : IEditCommand {
    TAV_INTERFACE(IEditCommand10, IUnknown, "1C149483-1B90-4995-AC99-B25D78FD188A")
};

inline constexpr const IID& IID_IEditCommand10 = IEditCommand10::tav_iid;
