// The outgoing connections an object has made to other objects, kept so they can be undone together.
#pragma once

#include "platform/com/connection.h"

namespace common {

struct IAdviseList : IUnknown {
    TAV_INTERFACE(IAdviseList, IUnknown, "90204AB4-723B-406D-99F8-4C55CEDAACC7")
    // Advises sink on the source's connection point for iid and records the connection under (iid, source),
    // undoing an earlier connection of that pair first.
    virtual HRESULT advise(IUnknown* source, IUnknown* sink, REFIID iid) = 0;
    // Undoes the connection of the pair; S_OK also when there is none.
    virtual HRESULT unadvise(IUnknown* source, REFIID iid) = 0;
    virtual HRESULT clear() = 0;
    // Undoes every connection recorded for the source.
    virtual HRESULT unadvise_All(IUnknown* source) = 0;
};

// An empty list with one reference; its last release undoes what is left.
HRESULT CreateAdviseList(IAdviseList** out);

}  // namespace common
