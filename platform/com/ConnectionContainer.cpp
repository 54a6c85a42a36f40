/*
 * Event connections in the manner of OLE connection points: a container makes one point per
 * interface id, a point keeps its sinks in a map by cookie, and firing walks that map through a
 * snapshot. The container supplies the cookie numbers, so Advise works only while the point still
 * has its container. A snapshot raises the point's walk count for its whole life, and both firing
 * and enumeration rest on it; while one is held, further walks of that point come up empty. The
 * free functions at the end create containers and reach connections through the COM interfaces
 * alone.
 */
#include "platform/com/ConnectionContainer.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/com/EnumCursor.h"

namespace com {

namespace {

class CConnectionContainer;

// Ordered by the bytes of the id as laid out in memory.
struct IidLess {
    // Only a consistent order is needed, and it is not the order of the printed ids. On a
    // little-endian machine a first field of 0x100 is stored as 00 01 00 00 and sorts before 0x1,
    // stored as 01 00 00 00.
    bool operator()(const IID& a, const IID& b) const { return std::memcmp(&a, &b, sizeof(IID)) < 0; }
};

using ConnectionMap = std::map<DWORD, ComPtr<IUnknown>>;

class CConnectionPoint;

// The connections of a point as they stood when a walk over them began. While one lives, a further walk of
// the same point sees none: a listener that fires its own event again starts no second round.
class CConnectionSnapshot {
public:
    explicit CConnectionSnapshot(CConnectionPoint* point);
    ~CConnectionSnapshot();
    CConnectionSnapshot(const CConnectionSnapshot&) = delete;
    CConnectionSnapshot& operator=(const CConnectionSnapshot&) = delete;

    const std::vector<CONNECTDATA>& entries() const { return entries_; }
    // Whether the connection is still advised: one unadvised during the walk is skipped.
    bool is_Live(DWORD cookie) const;

private:
    // Keeps the point alive until the destructor has lowered its walk count, even if a listener
    // lets go of every other reference.
    ComPtr<CConnectionPoint> point_;
    std::vector<CONNECTDATA> entries_;  // each sink holds one reference
};

// One point for one interface id. It can outlive its container when a caller still holds it; after
// detach it has no sinks and refuses new ones.
class CConnectionPoint final : public ComObject<IConnectionPoint> {
public:
    CConnectionPoint(const IID& iid, CConnectionContainer* container) : iid_(iid), container_(container) {}
    ~CConnectionPoint() override { release_All(); }

    // The container pointer is cleared before the sinks are released, so a sink that calls Advise
    // from its release gets E_UNEXPECTED and is not added again.
    void detach() {
        container_ = nullptr;
        release_All();
    }
    size_t connection_Count() const { return connections_.size(); }
    bool is_Connected(DWORD cookie) const { return connections_.count(cookie) != 0; }
    const ConnectionMap& connections() const { return connections_; }
    // Walks in progress over this point.
    int& walks() { return walks_; }
    const IID& iid() const { return iid_; }

    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override {
        auto found = connections_.find(cookie);
        if (found == connections_.end()) return E_FAIL;
        // Released after the entry is gone, in case the sink's release reaches this point again.
        ComPtr<IUnknown> sink = std::move(found->second);
        connections_.erase(found);
        return S_OK;
    }
    HRESULT EnumConnections(IEnumConnections** out) override;

    // The point's part of IConnectionFire: every live connection in cookie order until a call fails.
    HRESULT fire(IConnectionCallback* callback) {
        if (connections_.empty() || walks_ > 0) return S_OK;
        CConnectionSnapshot snapshot(this);
        HRESULT result = S_OK;
        for (const CONNECTDATA& entry : snapshot.entries()) {
            if (FAILED(result)) break;
            if (snapshot.is_Live(entry.dwCookie)) result = callback->notify_Sink(&entry, entry.pUnk);
        }
        return result;
    }

private:
    void release_All() {
        // Swapping into a local empties the map first, so a sink that calls Unadvise from its
        // release finds no entry and gets E_FAIL instead of disturbing a map under destruction.
        ConnectionMap gone;
        gone.swap(connections_);
    }

    const IID iid_;
    CConnectionContainer* container_;  // no reference: the container holds its points
    ConnectionMap connections_;
    // Number of snapshots alive on this point, enumerators included; above zero, fire returns S_OK
    // without calling anyone.
    int walks_ = 0;
};

CConnectionSnapshot::CConnectionSnapshot(CConnectionPoint* point) : point_(point) {
    // An inner walk of the same point sees nothing.
    if (point->walks()++ == 0) {
        entries_.reserve(point->connections().size());
        for (const auto& [cookie, sink] : point->connections()) {
            entries_.push_back({sink.Get(), cookie});
            // CONNECTDATA holds a raw pointer, so the reference is taken by hand. It keeps a sink
            // alive through its own call even when it unadvises itself there.
            sink->AddRef();
        }
    }
}

CConnectionSnapshot::~CConnectionSnapshot() {
    // Lowered before the sinks are released, so an event fired from a sink's last release is no
    // longer taken for a nested one when this was the only walk.
    --point_->walks();
    for (CONNECTDATA& entry : entries_)
        entry.pUnk->Release();
}

bool CConnectionSnapshot::is_Live(DWORD cookie) const {
    return point_->is_Connected(cookie);
}

// IEnumConnections over a snapshot; clones share it. Connections unadvised since the snapshot are skipped.
class CEnumConnections final : public ComObject<IEnumConnections> {
public:
    CEnumConnections(std::shared_ptr<CConnectionSnapshot> snapshot, size_t position)
        : snapshot_(std::move(snapshot)), position_(position) {}

    // Dead entries use up a position but not the count: with cookies 1, 2, 3 and 2 unadvised,
    // Next(2) delivers 1 and 3 with S_OK, and a following Next(1) delivers none with S_FALSE. Each
    // delivered sink carries a reference that the caller must release.
    HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!items && count) return E_POINTER;
        ULONG delivered = 0;
        const auto& entries = snapshot_->entries();
        while (delivered < count && position_ < entries.size()) {
            const CONNECTDATA& entry = entries[position_++];
            if (!snapshot_->is_Live(entry.dwCookie)) continue;
            items[delivered] = entry;
            entry.pUnk->AddRef();
            ++delivered;
        }
        if (fetched) *fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    // Counts live connections only, as Next does: with 2 of 1, 2, 3 unadvised, Skip(2) ends past 3
    // with S_OK and Skip(3) gives S_FALSE.
    HRESULT Skip(ULONG count) override {
        const auto& entries = snapshot_->entries();
        for (ULONG i = 0; i < count; ++i) {
            while (position_ < entries.size() && !snapshot_->is_Live(entries[position_].dwCookie))
                ++position_;
            if (position_ >= entries.size()) return S_FALSE;
            ++position_;
        }
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnections** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The clone must share the snapshot: a new one, made while this one lives, would be empty.
        return create_object<CEnumConnections>(out, snapshot_, position_);
    }

private:
    std::shared_ptr<CConnectionSnapshot> snapshot_;
    size_t position_;
};

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        // The walk this begins ends only when the last enumerator or clone sharing the snapshot is
        // released, so holding one keeps events on this point from reaching sinks.
        return create_object<CEnumConnections>(out, std::make_shared<CConnectionSnapshot>(this), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Owns the points, while each point refers back by a plain pointer; this avoids a reference cycle,
// and the destructor has to cut those pointers.
class CConnectionContainer final : public ComObject<IConnectionPointContainer, IConnectionTransfer> {
public:
    ~CConnectionContainer() override {
        for (auto& [iid, point] : points_)
            if (point) point->detach();
    }

    // Counts up before returning, so the first cookie is 1 and 0 stays free for the value Advise
    // writes when it refuses early.
    DWORD next_Cookie() { return ++cookies_; }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (!out) return E_POINTER;
        std::vector<IConnectionPoint*> items;
        for (const auto& [iid, point] : points_)
            if (point) items.push_back(point.Get());
        return create_Enumerator(items, out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        try {
            // The lookup inserts a null entry before the point exists. If making the point runs
            // out of memory, that entry stays, which is why the other methods test for null; the
            // next call for the same id tries again.
            ComPtr<CConnectionPoint>& point = points_[iid];
            if (!point) point = make_object<CConnectionPoint>(iid, this);
            *out = point.Get();
            point->AddRef();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_INVALIDARG;
        }
    }
    HRESULT transfer_Connections(REFIID iid, IConnectionCallback* callback) override {
        if (!callback) return E_POINTER;
        auto found = points_.find(iid);
        if (found == points_.end() || !found->second) return E_NOINTERFACE;
        // A reference of its own, since a listener may release the container, and its points with
        // it, during the event.
        ComPtr<CConnectionPoint> point = found->second;
        return point->fire(callback);
    }

private:
    std::map<IID, ComPtr<CConnectionPoint>, IidLess> points_;
    DWORD cookies_ = 0;
};

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!container_) return E_UNEXPECTED;
    return container_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(out));
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    if (!container_) return E_UNEXPECTED;
    // Taken before the query, so a refused sink also uses up a number; cookies may have gaps but
    // keep rising in the order of the Advise calls.
    const DWORD number = container_->next_Cookie();
    // The sink is kept as its interface for this point, so firing calls that interface.
    ComPtr<IUnknown> face;
    HRESULT hr = sink->QueryInterface(iid_, reinterpret_cast<void**>(face.GetAddressOf()));
    *cookie = number;
    if (FAILED(hr) || !face) return FAILED(hr) ? hr : E_NOINTERFACE;
    // The displaced value is null unless the cookie counter has wrapped round to a number still in
    // use; the old sink is then released only after the new one is in the map.
    ComPtr<IUnknown> previous = std::exchange(connections_[number], std::move(face));
    return hr;
}

}  // namespace

HRESULT create_ConnectionContainer(IConnectionPointContainer** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        return create_object<CConnectionContainer, FailureAs<E_INVALIDARG>>(out);
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}

HRESULT create_AggregatedConnectionContainer(IUnknown** inner, IUnknown* outer) {
    if (!inner) return E_INVALIDARG;
    *inner = nullptr;
    if (!outer) return E_INVALIDARG;
    try {
        *inner = make_aggregated<CConnectionContainer>(outer).Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}

HRESULT drop_AllConnections(IUnknown* object) {
    if (!object) return E_POINTER;
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&container));
    if (FAILED(hr) || !container) return FAILED(hr) ? hr : E_NOINTERFACE;
    ComPtr<IEnumConnectionPoints> points;
    if (FAILED(hr = container->EnumConnectionPoints(&points)) || !points) return hr;
    for (ComPtr<IConnectionPoint> point; points->Next(1, &point, nullptr) == S_OK;) {
        // The cookies first: a sink's last release may reach the point again.
        std::vector<DWORD> cookies;
        // Lives to the end of this pass, after the Unadvise calls. For a point of this file its
        // snapshot still holds the sinks until then, so their last release comes once the listed
        // cookies are gone.
        ComPtr<IEnumConnections> connections;
        if (SUCCEEDED(point->EnumConnections(&connections)) && connections) {
            for (CONNECTDATA entry{}; connections->Next(1, &entry, nullptr) == S_OK;) {
                cookies.push_back(entry.dwCookie);
                // Next handed over a reference with the entry, and only the cookie is wanted here.
                if (entry.pUnk) entry.pUnk->Release();
            }
        }
        for (DWORD cookie : cookies)
            point->Unadvise(cookie);
    }
    return S_OK;
}

HRESULT fire_Connections(REFIID iid, IUnknown* object, IConnectionCallback* callback) {
    if (!object) return E_POINTER;
    ComPtr<IConnectionFire> fire;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&fire));
    if (FAILED(hr) || !fire) return FAILED(hr) ? hr : E_NOINTERFACE;
    return fire->transfer_Connections(iid, callback);
}

HRESULT walk_Connections(IConnectionPoint* point, IConnectionCallback* callback) {
    if (!point || !callback) return E_POINTER;
    ComPtr<IEnumConnections> connections;
    HRESULT hr = point->EnumConnections(&connections);
    // A point that cannot be enumerated counts as one without connections, so the caller sees S_OK
    // and no call.
    if (FAILED(hr) || !connections) return S_OK;
    CEnumCursor<IEnumConnections> cursor;
    cursor.attach(connections.Get());
    HRESULT result = S_OK;
    while (!cursor.at_End()) {
        // A copy, because the callback gets its address after the cursor has moved on.
        const CONNECTDATA entry = cursor.get();
        // Held across the step: the step may fetch the next batch, which lets go of this one.
        ComPtr<IUnknown> sink(entry.pUnk);
        cursor.advance();
        result = callback->notify_Sink(&entry, sink.Get());
        if (FAILED(result)) break;
    }
    return result;
}

CConnectionContainerMember::CConnectionContainerMember() {
    create_ConnectionContainer(container_.GetAddressOf());
}

CConnectionContainerMember::~CConnectionContainerMember() = default;

void CConnectionContainerMember::renew_Container() {
    ComPtr<IConnectionPointContainer> fresh;
    create_ConnectionContainer(fresh.GetAddressOf());
    // The new container is in place before the old one is let go at the end of the function, so a
    // sink released with it already meets the new one through get_Container. If none could be
    // made, the member is left null.
    ComPtr<IConnectionPointContainer> old = std::exchange(container_, std::move(fresh));
}

}  // namespace com
