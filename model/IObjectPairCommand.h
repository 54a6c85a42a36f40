// Edit command over an object pair or an object and a value; Execute uses the pair set last.
#pragma once

#include "model/IEditCommand.h"

struct IObjectPairCommand : IEditCommand {
    TAV_INTERFACE(IObjectPairCommand, IUnknown, "CBEE5A39-969B-4559-A4E0-0F7E863FFFAF")
    [[nodiscard]] virtual HRESULT set_Objects(IUnknown* object, IUnknown* other) = 0;
    [[nodiscard]] virtual HRESULT set_Value(IUnknown* object, LONG_PTR value) = 0;
};

inline constexpr const IID& IID_IObjectPairCommand = IObjectPairCommand::tav_iid;
