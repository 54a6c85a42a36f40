// The mode word of an edit dialog, passed down to its sub-dialogs. Bits 0x300 forbid pasting.
#pragma once

#include "platform/com/unknown.h"

struct IDialogMode : IUnknown {
    TAV_INTERFACE(IDialogMode, IUnknown, "F97C6520-E3C0-4322-818A-5632A5F3C6F3")
    [[nodiscard]] virtual HRESULT set_Mode(int mode) = 0;
    [[nodiscard]] virtual HRESULT get_Mode(int* out) = 0;
    // mode = bits | (mode & ~mask).
    [[nodiscard]] virtual HRESULT change_Mode(int mask, int bits) = 0;
};

inline constexpr const IID& IID_IDialogMode = IDialogMode::tav_iid;
