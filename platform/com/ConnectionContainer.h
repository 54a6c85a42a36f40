// The connection-point container that objects own or aggregate to have connection points, and the firing of
// an event over the connections of one of its points.
//
// Points are made on the first FindConnectionPoint for any interface id; cookies are numbered per container,
// so listeners are reached in the order they were advised. While an event runs over a point, its listeners
// may come and go: a sink unadvised during the walk is not called again, one advised during it stays
// connected (and is first called by the next event), and the same event fired again from inside a listener
// reaches nobody.
#pragma once

#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/IConnectionCallback.h"
#include "platform/com/StaticObject.h"

namespace com {

// Hands every connection of the container's point for an interface to a callback.
struct IConnectionTransfer : IUnknown {
    TAV_INTERFACE(IConnectionTransfer, IUnknown, "024F2AE0-9394-471B-A051-93737164060C")
    // E_NOINTERFACE when the container never made a point for iid; S_OK without a call when the point has no
    // connections; otherwise the result of the last callback call (the first failing one stops the walk).
    virtual HRESULT transfer_Connections(REFIID iid, IConnectionCallback* callback) = 0;
};
using IConnectionFire = IConnectionTransfer;

// A stand-alone container; *out receives it with one reference. E_INVALIDARG and null when it cannot be made.
HRESULT create_ConnectionContainer(IConnectionPointContainer** out);
// A container aggregated into outer: it answers IConnectionPointContainer and IConnectionFire. *inner
// receives its non-delegating unknown with one reference; releasing it drops every connection.
HRESULT create_AggregatedConnectionContainer(IUnknown** inner, IUnknown* outer);

// Unadvises every connection of every point of the object's IConnectionPointContainer; the points stay.
HRESULT drop_AllConnections(IUnknown* object);

// Asks the object for IConnectionFire and fires through it: the query's error when it has none.
HRESULT fire_Connections(REFIID iid, IUnknown* object, IConnectionCallback* callback);

// Calls the callback for every connection of any connection point (ours or another's), sixteen fetched at a
// time, until one call fails. Returns the result of the last call (S_OK when there was none).
HRESULT walk_Connections(IConnectionPoint* point, IConnectionCallback* callback);

// The stand-alone container an event-firing object owns as a member.
class CConnectionContainerMember {
public:
    CConnectionContainerMember();
    virtual ~CConnectionContainerMember();
    CConnectionContainerMember(const CConnectionContainerMember&) = delete;
    CConnectionContainerMember& operator=(const CConnectionContainerMember&) = delete;

    // The container without a new reference (null only when it could not be made).
    virtual IConnectionPointContainer* get_Container() const { return container_.Get(); }
    // Drops every connection: the old container goes, a fresh empty one takes its place.
    void renew_Container();

private:
    ComPtr<IConnectionPointContainer> container_;
};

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

}  // namespace com
