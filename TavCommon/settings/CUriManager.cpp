/*
 * Hands resolving and encoding on to the two objects it was built with, and answers E_POINTER
 * itself when the one needed is null.
 */
#include "TavCommon/settings/CUriManager.h"

namespace common {

CUriManager::CUriManager(IUriResolver* resolver, IUriEncoder* encoder)
    : resolver_(resolver), encoder_(encoder) {}

HRESULT CUriManager::resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) {
    if (!resolver_) {
        // No resolver runs to set the output on this path, so it is cleared here.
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
