#include "TavCore/notify/CEventRelay.h"

namespace core {

CConnectionCursor::CConnectionCursor(IEnumConnections* connections) : connections_(connections) {
    fetch();
}

CConnectionCursor::~CConnectionCursor() {
    release_Batch();
}

void CConnectionCursor::advance() {
    if (++position_ < fetched_) return;
    // After the final batch position_ stays at fetched_, which is what at_End reports.
    if (last_) return;
    fetch();
}

void CConnectionCursor::fetch() {
    // Must come first: it counts by the old fetched_, which is overwritten below.
    release_Batch();
    position_ = 0;
    if (!connections_) return;
    ULONG fetched = 0;
    HRESULT hr = connections_->Next(kBatch, items_, &fetched);
    // S_OK holds a full batch; S_FALSE the rest; a failure ends the walk.
    fetched_ = FAILED(hr) ? 0 : fetched;
    // Anything but a full S_OK batch is the last one. With 20 listeners the fetches give 16 and 4;
    // with exactly 16, a second fetch comes back empty and ends the walk.
    last_ = hr != S_OK || fetched_ < kBatch;
}

void CConnectionCursor::release_Batch() {
    for (ULONG i = 0; i < fetched_; ++i)
        if (items_[i].pUnk) items_[i].pUnk->Release();
    fetched_ = 0;
}

ComPtr<IEnumConnections> find_Connections(IConnectionPointContainer* container, REFIID iid) {
    if (!container) return nullptr;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(iid, &point)) || !point) return nullptr;
    ComPtr<IEnumConnections> connections;
    if (FAILED(point->EnumConnections(&connections))) return nullptr;
    return connections;
}

}  // namespace core
