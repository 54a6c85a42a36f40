/*
 * Owns an aggregated connection point container and passes events to its listeners. Create must
 * come first; until then the getters answer null and Fire does nothing.
 */
#include "TavCommon/connections/CInConnections.h"

#include "platform/com/ConnectionContainer.h"

CInConnections::CInConnections() = default;

CInConnections::~CInConnections() = default;

void CInConnections::Create(IUnknown* owner) {
    ComPtr<IUnknown> container;
    HRESULT hr = com::create_AggregatedConnectionContainer(&container, owner);
    if (FAILED(hr)) throw hr;
    container_ = std::move(container);
    // The cached face belongs to the previous container and must be asked for again.
    face_.store(nullptr, std::memory_order_relaxed);
}

ComPtr<IUnknown> CInConnections::Renew(IUnknown* owner) {
    ComPtr<IUnknown> old = container_;
    Create(owner);
    // Runs only after Create has succeeded; if Create throws, the old container stays in use with
    // its listeners.
    if (old) com::drop_AllConnections(old.Get());
    return old;
}

IUnknown* CInConnections::GetUnknown() const {
    return container_.Get();
}

IConnectionPointContainer* CInConnections::GetContainer() const {
    IConnectionPointContainer* container = face_.load(std::memory_order_relaxed);
    if (container || !container_) return container;
    // The reference is given back at once: it counts on the owner, which would otherwise keep
    // itself alive.
    if (SUCCEEDED(container_->QueryInterface(&container)) && container) container->Release();
    face_.store(container, std::memory_order_relaxed);
    return container;
}

void CInConnections::Fire(REFIID iid, IConnectionCallback* callback) const {
    if (container_) com::fire_Connections(iid, container_.Get(), callback);
}
