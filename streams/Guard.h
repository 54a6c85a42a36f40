// How failures travel inside the library: internal code throws a failed HRESULT, the interface operation that
// called it catches it and returns it. Nothing thrown leaves an export or an interface operation.
#pragma once

#include <new>
#include <utility>

#include "platform/com/ComObject.h"

namespace streams {

// Throws hr when it is a failure; passes success codes through.
inline HRESULT check(HRESULT hr) {
    if (FAILED(hr)) throw hr;
    return hr;
}

// Runs the body of an interface operation and turns what it throws into the result.
template <class Body>
HRESULT guard(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (HRESULT hr) {
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The factory rule of the library's exports: a new object with one reference in out and S_OK, or null and
// E_INVALIDARG when the object cannot be made (a null out pointer included).
template <class T, class I, class... Args>
HRESULT make_Export(I** out, Args&&... args) noexcept {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        *out = static_cast<I*>(com::make_object<T>(std::forward<Args>(args)...).Detach());
        return S_OK;
    } catch (HRESULT) {
        return E_INVALIDARG;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}

}  // namespace streams
