// The connection map: the outgoing connections an object has made to other objects' connection points, by
// listener interface and source, so they can be undone singly, by source or all at once.
#pragma once

#include "platform/com/connection.h"
#include "platform/win/export.h"

namespace common {

struct IAdviseList : IUnknown {
    TAV_INTERFACE(IAdviseList, IUnknown, "90204AB4-723B-406D-99F8-4C55CEDAACC7")
    // Advises sink on the source's connection point for iid and records the connection under (iid, source),
    // undoing an earlier connection of that pair first (its failure is returned). Answers Advise's result;
    // a failing step leaves an empty record of the pair.
    virtual HRESULT advise(IUnknown* source, IUnknown* sink, REFIID iid) = 0;
    // Removes the record of the pair, undoing its connection: S_OK, or S_FALSE when there was none.
    virtual HRESULT unadvise(IUnknown* source, REFIID iid) = 0;
    // Removes every record: S_OK, or S_FALSE when the list held none.
    virtual HRESULT clear() = 0;
    // Removes every record of the source: S_OK when there was one, else S_FALSE.
    virtual HRESULT unadvise_All(IUnknown* source) = 0;
};
using IConnectionMap = IAdviseList;

// An empty list with one reference; its last release undoes what is left.
TAV_EXPORT HRESULT CreateAdviseList(IAdviseList** out);

}  // namespace common
