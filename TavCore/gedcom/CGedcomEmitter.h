// The base of the GEDCOM record emitters: COM identity, reference count and access to the writer's export
// selection. Derived emitters write the lines of one kind of object.
#pragma once

#include "TavCore/model/IGedcomEmitter.h"
#include "platform/win/types.h"

struct IExportSelection;

class CGedcomEmitter : public IGedcomEmitter {
public:
    virtual ~CGedcomEmitter();
    // The selection the writer holds, through its filter-holding face; E_NOINTERFACE without that face.
    virtual HRESULT get_WriterFilter(IExportSelection** filter, IGedcomWriter* writer);

    LONG refs_ = 0;
};
