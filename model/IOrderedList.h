// Reordering of a list whose items are identified by the objects handed in.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IOrderedList : IUnknown {
    TAV_INTERFACE(IOrderedList, IUnknown, "6234B75B-5ED1-49F3-A2FA-53D7EDBF35E0")
    // E_FAIL when the item is not in the list or already first.
    [[nodiscard]] virtual HRESULT move_Up(IUnknown* item) = 0;
    // E_FAIL when the item is not in the list or already last.
    [[nodiscard]] virtual HRESULT move_Down(IUnknown* item) = 0;
    [[nodiscard]] virtual HRESULT move_Before(IUnknown* before, IUnknown* item) = 0;
    // S_OK when at least one entry was removed.
    [[nodiscard]] virtual HRESULT remove_Item(IUnknown* item) = 0;
};

inline constexpr const IID& IID_IOrderedList = IOrderedList::tav_iid;
