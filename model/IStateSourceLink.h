// How the person dialog ties its name page to the child states of the events object.
#pragma once

#include "platform/com/unknown.h"

struct IStateEvents;
namespace common {
struct IAdviseList;
}

struct IStateSourceLink : IUnknown {
    TAV_INTERFACE(IStateSourceLink, IUnknown, "BC28DD20-AD46-4A71-98EB-86BD61F6767A")
    virtual HRESULT link_StateSource(IStateEvents* source, common::IAdviseList* connections) = 0;
};

inline constexpr const IID& IID_IStateSourceLink = IStateSourceLink::tav_iid;
