/*
 * Connects a listener to a source for three event interfaces on construction and disconnects it on
 * destruction, holding references on both in between.
 */
#include "TavDlgX/miscpage/CEventRelay.h"

#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IMessageEvents.h"

CEventRelay::CEventRelay(IUnknown* source, IUnknown* listener) : source_(source), listener_(listener) {
    result_ = common::CreateAdviseList(&connections_);
    if (FAILED(result_)) return;
    if (!source || !listener) {
        result_ = E_POINTER;
        return;
    }
    // All three are tried even after one fails; the connections that succeeded stay, and result_
    // keeps the first error.
    for (const IID* iid :
         {&com::iid_of<IMessageEvents>, &com::iid_of<IBusyEvents>, &com::iid_of<IChildState>}) {
        const HRESULT hr = connections_->advise(source, listener, *iid);
        if (FAILED(hr) && SUCCEEDED(result_)) result_ = hr;
    }
}

CEventRelay::~CEventRelay() {
    // The list undoes its connections with its last reference, before the objects go.
    if (connections_) connections_->clear();
    connections_ = nullptr;
}
