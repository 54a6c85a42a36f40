// The base of the GEDCOM record emitters: COM identity, reference count and access to the writer's export
// selection. Derived emitters write the lines of one kind of object.
#pragma once

#include "TavCore/model/IGedcomEmitter.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

struct IExportSelection;

class CGedcomEmitter : public com::ComObject<IGedcomEmitter> {
public:
    // The selection the writer holds, through its filter-holding face: S_OK with one reference, E_FAIL and
    // null when it holds none, E_NOINTERFACE and null for a null writer or one without that face.
    virtual HRESULT get_WriterFilter(IExportSelection** filter, IGedcomWriter* writer);

protected:
    CGedcomEmitter() = default;
};
