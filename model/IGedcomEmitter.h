// Writes the GEDCOM lines of one kind of object through a GEDCOM writer.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IGedcomWriter;

struct IGedcomEmitter : IUnknown {
    TAV_INTERFACE(IGedcomEmitter, IUnknown, "CE77B1B9-0ACD-4469-9B9D-8A4AAE746DB0")
    // S_FALSE when the object was left out.
    [[nodiscard]] virtual HRESULT write_Object(IUnknown* object, IGedcomWriter* writer) = 0;
};

inline constexpr const IID& IID_IGedcomEmitter = IGedcomEmitter::tav_iid;
