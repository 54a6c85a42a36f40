// The edit-dialog side of an object: the objects it edits, validation and applying.
#pragma once

#include "platform/com/unknown.h"

struct IEditDialog : IUnknown {
    TAV_INTERFACE(IEditDialog, IUnknown, "DE458BFB-B467-4DAE-AFC7-BBCC90C9EB2D")
    [[nodiscard]] virtual HRESULT set_Objects(IUnknown* object, IUnknown* other) = 0;
    virtual HRESULT get_Object(REFIID iid, void** out) = 0;
    // S_OK when modified.
    virtual HRESULT is_Modified() = 0;
    // S_OK when the edit may be applied.
    virtual HRESULT validate() = 0;
    [[nodiscard]] virtual HRESULT apply() = 0;
    [[nodiscard]] virtual HRESULT reset() = 0;
};

inline constexpr const IID& IID_IEditDialog = IEditDialog::tav_iid;
