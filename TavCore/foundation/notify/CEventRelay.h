// Relaying one event to the listeners advised at a connection-point container for the listener interface L:
// the connections are fetched sixteen at a time and each listener is called in the enumerator's order
// (com::fire_Connections).
//
//     return relay_Event(container, &IStructureEvents::OnCreateChild, child, family);
//
// With RelayRule::StopAtFailure (the rule of almost every event) the first failing listener ends the walk and
// its result is returned; otherwise the result of the last listener, S_OK when there is none. With
// RelayRule::EveryListener every listener is called and the result is S_OK.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/connection.h"

namespace core {

enum class RelayRule { StopAtFailure, EveryListener };

template <class L, RelayRule Rule = RelayRule::StopAtFailure, class... Params, class... Args>
HRESULT relay_Event(IConnectionPointContainer* container, HRESULT (L::*event)(Params...), Args... args) {
    ComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(com::iid_of<L>, &point)) || !point) return S_OK;
    bool called = false;
    auto call = [&](L* listener) {
        called = true;
        HRESULT hr = (listener->*event)(args...);
        return Rule == RelayRule::StopAtFailure ? hr : S_OK;
    };
    com::CCallOnSink<L, decltype(call)> callback(call);
    HRESULT result = com::fire_Connections(point.Get(), &callback);
    // Without an enumerator no listener is called: that is no failure of the event.
    return called && Rule == RelayRule::StopAtFailure ? result : S_OK;
}

}  // namespace core
