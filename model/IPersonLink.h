// An object that stands for one chosen person.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IPerson;

struct IPersonLink : IUnknown {
    TAV_INTERFACE(IPersonLink, IUnknown, "8B2BAD58-88DB-4084-B1EB-535F4FB20FB0")
    virtual HRESULT get_Person(IPerson** person) = 0;
};

inline constexpr const IID& IID_IPersonLink = IPersonLink::tav_iid;
