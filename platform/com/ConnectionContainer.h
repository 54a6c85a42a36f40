// The connection-point container that objects aggregate to have connection points, and the firing of an
// event over the connections of one of its points.
#pragma once

#include <utility>

#include "platform/com/IConnectionCallback.h"
#include "platform/com/StaticObject.h"

namespace com {

// Hands every connection of the container's point for an interface to a callback.
struct IConnectionTransfer : IUnknown {
    TAV_INTERFACE(IConnectionTransfer, IUnknown, "7C3E4172-DF9B-4E6A-922C-7F97103B95CB")
    // S_OK without a call when the container has no point for the interface; otherwise the result of the
    // last callback call (the first failing one stops the walk).
    virtual HRESULT transfer_Connections(REFIID iid, IConnectionCallback* callback) = 0;
};

// A container aggregated into owner (its outer unknown): it answers IConnectionPointContainer and
// IConnectionTransfer and makes a connection point for any interface on the first FindConnectionPoint.
// *inner receives its non-delegating unknown with one reference; releasing it drops every connection.
HRESULT CreateConnectionContainer(IUnknown** inner, IUnknown* owner);

// Calls the callback for every connection of the container's point for iid, until one call fails.
void FireConnections(REFIID iid, IUnknown* container, IConnectionCallback* callback);

// A stack callback that calls one operation on each sink, taken as the fired interface Face.
//
//     CCallOnSink<IBusyNotify, decltype(call)> callback(call);    // call: HRESULT (IBusyNotify*)
template <class Face, class Call>
class CCallOnSink final : public StaticObject<ComObject<IConnectionCallback>> {
public:
    explicit CCallOnSink(Call call) : call_(std::move(call)) {}
    HRESULT notify_Sink(const CONNECTDATA*, IUnknown* sink) override {
        return sink ? call_(static_cast<Face*>(sink)) : E_POINTER;
    }

private:
    Call call_;
};

// The walk itself: the point's connections are fetched sixteen at a time, and the first failing call ends
// it. Returns the result of the last call (S_OK when there was none).
HRESULT fire_Connections(IConnectionPoint* point, IConnectionCallback* callback);

}  // namespace com
