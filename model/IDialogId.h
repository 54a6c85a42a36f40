// The identity of an embedded edit dialog in its host: its control id and its focus.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IDialogId : IUnknown {
    TAV_INTERFACE(IDialogId, IUnknown, "6EE812F9-6704-48E6-8784-90ADF856D0AE")
    virtual HRESULT get_ID(int* out) = 0;
    // S_OK when a control took the focus (its window in *out), else S_FALSE and null.
    [[nodiscard]] virtual HRESULT set_Focus(HWND* out) = 0;
    virtual HRESULT get_Focus(HWND* out) = 0;
};

inline constexpr const IID& IID_IDialogId = IDialogId::tav_iid;
