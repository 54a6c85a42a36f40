// A sorts-before test of two persons.
#pragma once

#include "platform/com/unknown.h"

// Answers with a plain bool instead of an HRESULT, so an implementation has no way to report
// failure.
struct IPerson;

struct IPersonOrder : IUnknown {
    TAV_INTERFACE(IPersonOrder, IUnknown, "59C5896D-0B84-44C5-9FA9-9B4860FC364F")
    virtual bool is_Less(IPerson* a, IPerson* b) = 0;
};

inline constexpr const IID& IID_IPersonOrder = IPersonOrder::tav_iid;
