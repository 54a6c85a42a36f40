// The GEDCOM emitters by the interface id of the objects they write.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IGedcomEmitter;

struct IGedcomEmitterMap : IUnknown {
    TAV_INTERFACE(IGedcomEmitterMap, IUnknown, "F51E4581-77D0-473C-88CB-40222A989626")
    // E_INVALIDARG and null when none is registered.
    virtual HRESULT find_Emitter(IGedcomEmitter** emitter, REFIID iid) = 0;
    virtual HRESULT register_Emitters() = 0;
};

inline constexpr const IID& IID_IGedcomEmitterMap = IGedcomEmitterMap::tav_iid;
