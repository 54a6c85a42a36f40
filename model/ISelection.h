// The object a dialog or model chose.
#pragma once

#include "platform/com/unknown.h"

struct ISelection : IUnknown {
    TAV_INTERFACE(ISelection, IUnknown, "B11E58AB-F3BE-41AF-9729-71FC78018837")
    virtual HRESULT get_Selected(REFIID iid, void** out) = 0;
};

inline constexpr const IID& IID_ISelection = ISelection::tav_iid;
