// A command as menus and drop-down lists show it.
#pragma once

#include "platform/com/unknown.h"

struct ICommandItemList;

struct ICommandItem : IUnknown {
    TAV_INTERFACE(ICommandItem, IUnknown, "6415B303-44D7-44A6-BB06-09B79DD951F5")
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT execute() = 0;
    // 9 separator, 1 submenu, 2 item, 3 enabled item, plus 4 when checked.
    virtual HRESULT get_State(LONG* state) = 0;
    // Null when the command has no submenu.
    virtual HRESULT get_SubItems(ICommandItemList** out) = 0;
};

inline constexpr const IID& IID_ICommandItem = ICommandItem::tav_iid;
