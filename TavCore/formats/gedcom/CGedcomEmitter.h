// The base of the GEDCOM record emitters: COM identity, reference count and access to the writer's export
// selection. Derived emitters write the lines of one kind of object.
#pragma once

#include "TavCore/foundation/objects/KnownCast.h"
#include "model/IGedcomEmitter.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

class CGedcomWriter;
struct IExportSelection;
namespace gedcom {
class WriteAhead;
}  // namespace gedcom

class CGedcomEmitter : public com::ComObject<IGedcomEmitter> {
public:
    // The selection the writer holds, through its filter-holding face: S_OK with one reference, E_FAIL and
    // null when it holds none, E_NOINTERFACE and null for a null writer or one without that face.
    virtual HRESULT get_WriterFilter(IExportSelection** filter, IGedcomWriter* writer);
    // Told of an object some places ahead in the group being written, so that the data its lines are made
    // of can be brought into the cache while the objects before it are written: a large tree is spread over
    // far more memory than the cache holds. Each object comes once per stage, one place nearer each time,
    // from stage 1 on, after the writer fetched the object's own memory; a stage may read what the stage
    // before fetched. Nothing by default.
    virtual void prepare(IUnknown* upcoming, int stage, const gedcom::WriteAhead& ahead);

protected:
    CGedcomEmitter() = default;
    // The writer when it is this library's; null for another.
    CGedcomWriter* own_Writer(IGedcomWriter* writer);

private:
    core::KnownCast<CGedcomWriter> as_Writer_;
};
