#include "platform/com/ConnectionContainer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace com {

namespace {

// One connection point of a container. It points back at the container's owner without a reference (the
// owner holds the container, which holds its points); the container detaches its points when it goes.
class CConnectionPoint final : public com::ComObject<IConnectionPoint> {
public:
    CConnectionPoint(const IID& iid, IUnknown* owner) : iid_(iid), owner_(owner) {}

    void detach() { owner_ = nullptr; }
    bool has_Connections() const { return !connections_.empty(); }

    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!owner_) return E_UNEXPECTED;
        return owner_->QueryInterface(out);
    }
    // The sink is kept as its interface for this point, so firing calls that interface.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        ComPtr<IUnknown> face;
        if (FAILED(sink->QueryInterface(iid_, &face)) || !face) return CONNECT_E_CANNOTCONNECT;
        *cookie = nextCookie_++;
        connections_.push_back({std::move(face), *cookie});
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override {
        auto found = std::find_if(connections_.begin(), connections_.end(),
                                  [cookie](const Connection& c) { return c.cookie == cookie; });
        if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
        // Released after the entry is gone, in case the sink's release reaches this point again.
        ComPtr<IUnknown> sink = std::move(found->sink);
        connections_.erase(found);
        return S_OK;
    }
    // A snapshot: sinks that advise or unadvise while an event is fired do not disturb the walk.
    HRESULT EnumConnections(IEnumConnections** out) override {
        std::vector<CONNECTDATA> items;
        items.reserve(connections_.size());
        for (const auto& c : connections_)
            items.push_back({c.sink.Get(), c.cookie});
        return com::create_Enumerator(items, out);
    }

private:
    struct Connection {
        ComPtr<IUnknown> sink;
        DWORD cookie;
    };
    IID iid_;
    IUnknown* owner_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

class CConnectionContainer final : public com::ComObject<IConnectionPointContainer, IConnectionTransfer> {
public:
    ~CConnectionContainer() override {
        for (auto& [iid, point] : points_)
            point->detach();
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
        std::vector<IConnectionPoint*> items;
        for (const auto& [iid, point] : points_)
            items.push_back(point.Get());
        return com::create_Enumerator(items, out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        CConnectionPoint* point = find_Point(iid);
        if (!point) {
            try {
                points_.emplace_back(iid, com::make_object<CConnectionPoint>(iid, get_Outer()));
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            point = points_.back().second.Get();
        }
        *out = point;
        point->AddRef();
        return S_OK;
    }
    HRESULT transfer_Connections(REFIID iid, IConnectionCallback* callback) override {
        if (!callback) return E_POINTER;
        ComPtr<CConnectionPoint> point = find_Point(iid);
        return point ? fire_Connections(point.Get(), callback) : S_OK;
    }

private:
    CConnectionPoint* find_Point(REFIID iid) const {
        for (const auto& [id, point] : points_)
            if (id == iid) return point.Get();
        return nullptr;
    }

    std::vector<std::pair<IID, ComPtr<CConnectionPoint>>> points_;
};

}  // namespace

HRESULT CreateConnectionContainer(IUnknown** inner, IUnknown* owner) {
    if (!inner) return E_INVALIDARG;
    *inner = nullptr;
    if (!owner) return E_INVALIDARG;
    try {
        *inner = com::make_aggregated<CConnectionContainer>(owner).Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void FireConnections(REFIID iid, IUnknown* container, IConnectionCallback* callback) {
    if (!container) return;
    ComPtr<IConnectionTransfer> transfer;
    if (SUCCEEDED(container->QueryInterface(IID_PPV_ARGS(&transfer))) && transfer)
        transfer->transfer_Connections(iid, callback);
}

HRESULT fire_Connections(IConnectionPoint* point, IConnectionCallback* callback) {
    if (!point || !callback) return E_POINTER;
    // Events are fired far more often than anybody listens: a point of ours without sinks needs no snapshot.
    if (const auto* own = dynamic_cast<const CConnectionPoint*>(point); own && !own->has_Connections())
        return S_OK;
    ComPtr<IEnumConnections> connections;
    HRESULT hr = point->EnumConnections(&connections);
    if (FAILED(hr) || !connections) return hr;
    constexpr ULONG batch = 16;
    HRESULT result = S_OK;
    while (SUCCEEDED(result)) {
        CONNECTDATA items[batch] = {};
        ULONG fetched = 0;
        hr = connections->Next(batch, items, &fetched);
        for (ULONG i = 0; i < fetched; ++i) {
            if (SUCCEEDED(result)) result = callback->notify_Sink(&items[i], items[i].pUnk);
            if (items[i].pUnk) items[i].pUnk->Release();
        }
        if (hr != S_OK || fetched < batch) break;
    }
    return result;
}

}  // namespace com
