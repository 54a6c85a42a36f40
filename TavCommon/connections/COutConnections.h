// The connections an object has made to other objects' connection points, undone together at the latest
// when this goes.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/win/export.h"

namespace common {
struct IAdviseList;
}

class TAV_EXPORT COutConnections {
public:
    // Creates the list; a failure is thrown as its HRESULT.
    COutConnections();
    // Undoes the connections that are left.
    virtual ~COutConnections();
    COutConnections(const COutConnections&) = delete;
    COutConnections& operator=(const COutConnections&) = delete;

    // Connects sink to the source's connection point for iid; a second advise of the same source and iid
    // replaces the first. True when connected.
    bool Advise(IUnknown* source, IUnknown* sink, REFIID iid);
    // Undoes the connection of the source for iid; true also when there was none.
    bool Unadvise(IUnknown* source, REFIID iid);
    // Undoes every connection of the source; true also when there was none.
    bool Unadvise(IUnknown* source);
    // Undoes every connection; a failure is thrown as its HRESULT.
    void Clear();

private:
    ComPtr<common::IAdviseList> list_;
};
