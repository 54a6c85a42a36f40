/*
 * Joins a resolver and an encoder behind one reference-counted COM object and forwards each call
 * to the part that handles it. The count starts at zero, so the object belongs to nobody until the
 * first AddRef, and the last Release deletes it.
 */
#include "TavCommon/CUriManager.h"

namespace common {

CUriManager::CUriManager(IUriResolver* resolver, IUriEncoder* encoder)
    : resolver_(resolver), encoder_(encoder) {}

HRESULT CUriManager::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(IUriResolver) || iid == IID_IUriManager) {
        *out = static_cast<IUriResolver*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CUriManager::AddRef() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CUriManager::Release() {
    // The acquire-release order makes other threads' earlier writes visible before the delete. The
    // result is kept in a local because the counter is gone afterwards.
    ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT CUriManager::resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) {
    if (!resolver_) {
        if (out) *out = nullptr;
        return E_POINTER;
    }
    return resolver_->resolve_Sink(out, path, base);
}

HRESULT CUriManager::resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) {
    if (!resolver_) {
        if (out) *out = nullptr;
        return E_POINTER;
    }
    return resolver_->resolve_Source(out, path, base);
}

HRESULT CUriManager::encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) {
    if (!encoder_) return E_POINTER;
    return encoder_->encode_Link(buffer, length, path, base);
}

}  // namespace common
