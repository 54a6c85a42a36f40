// Sets the current object of a chart or a view: by the value that identifies it, or by the object itself.
#pragma once

#include "platform/com/unknown.h"

struct ISelectionControl : IUnknown {
    TAV_INTERFACE(ISelectionControl, IUnknown, "BA10F133-B059-44F3-8026-29F77E5DD994")
    virtual HRESULT set_Selected(LONG id) = 0;
    // A null object clears the current object and answers S_FALSE.
    virtual HRESULT select_Object(IUnknown* object) = 0;
    virtual HRESULT update_Selection() = 0;
};

inline constexpr const IID& IID_ISelectionControl = ISelectionControl::tav_iid;
