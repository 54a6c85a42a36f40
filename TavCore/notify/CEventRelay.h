// Relaying one event to the listeners advised at a connection-point container for the listener interface L:
// the connections are fetched sixteen at a time and each listener is called in the enumerator's order.
//
//     return relay_Event(container, &IStructureEvents::OnCreateChild, child, family);
//
// With RelayRule::StopAtFailure (the rule of almost every event) the first failing listener ends the walk and
// its result is returned; otherwise the result of the last listener, S_OK when there is none. With
// RelayRule::EveryListener every listener is called and the result is S_OK.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/connection.h"

namespace core {

enum class RelayRule { StopAtFailure, EveryListener };

// Walks the connections of an enumerator in batches of sixteen, holding each batch's sink references until
// the next fetch.
class CConnectionCursor {
public:
    explicit CConnectionCursor(IEnumConnections* connections);
    ~CConnectionCursor();
    CConnectionCursor(const CConnectionCursor&) = delete;
    CConnectionCursor& operator=(const CConnectionCursor&) = delete;

    // The sink of the current connection; null at the end.
    IUnknown* get_Sink() const { return position_ < fetched_ ? items_[position_].pUnk : nullptr; }
    bool at_End() const { return position_ >= fetched_; }
    void advance();

private:
    static constexpr ULONG kBatch = 16;
    void fetch();
    void release_Batch();

    ComPtr<IEnumConnections> connections_;
    CONNECTDATA items_[kBatch] = {};
    ULONG fetched_ = 0;
    ULONG position_ = 0;
    bool last_ = false;
};

// The connections of container's point for iid; null when there is no such point.
ComPtr<IEnumConnections> find_Connections(IConnectionPointContainer* container, REFIID iid);

template <class L, RelayRule Rule = RelayRule::StopAtFailure, class... Params, class... Args>
HRESULT relay_Event(IConnectionPointContainer* container, HRESULT (L::*event)(Params...), Args... args) {
    ComPtr<IEnumConnections> connections = find_Connections(container, com::iid_of<L>);
    if (!connections) return S_OK;
    HRESULT result = S_OK;
    for (CConnectionCursor cursor(connections.Get()); !cursor.at_End(); cursor.advance()) {
        // The sink was advised for L: it is taken as L directly, without QueryInterface.
        auto* listener = static_cast<L*>(cursor.get_Sink());
        if (!listener) continue;
        HRESULT hr = (listener->*event)(args...);
        if constexpr (Rule == RelayRule::StopAtFailure) {
            result = hr;
            if (FAILED(hr)) break;
        }
    }
    return result;
}

}  // namespace core
