// Source of a list of command items (the undo stack, newest first).
#pragma once

#include "platform/com/unknown.h"

struct ICommandItemList;

struct ICommandItems : IUnknown {
    TAV_INTERFACE(ICommandItems, IUnknown, "71B21AA6-1C02-4898-9E04-212428101F65")
    virtual HRESULT get_Items(ICommandItemList** out) = 0;
};

inline constexpr const IID& IID_ICommandItems = ICommandItems::tav_iid;
