/*
 * Wraps the advise list for use as a class member, turning its HRESULTs into bool or exceptions.
 */
#include "TavCommon/connections/COutConnections.h"

#include "TavCommon/connections/AdviseList.h"

COutConnections::COutConnections() {
    HRESULT hr = common::CreateAdviseList(&list_);
    if (FAILED(hr)) throw hr;
}

// Defined here because the header only declares IAdviseList, and releasing list_ needs the full
// type.
COutConnections::~COutConnections() = default;

bool COutConnections::Advise(IUnknown* source, IUnknown* sink, REFIID iid) {
    return SUCCEEDED(list_->advise(source, sink, iid));
}

bool COutConnections::Unadvise(IUnknown* source, REFIID iid) {
    // S_FALSE, meaning no such connection, also counts as success.
    return SUCCEEDED(list_->unadvise(source, iid));
}

bool COutConnections::Unadvise(IUnknown* source) {
    return SUCCEEDED(list_->unadvise_All(source));
}

void COutConnections::Clear() {
    HRESULT hr = list_->clear();
    if (FAILED(hr)) throw hr;
}
