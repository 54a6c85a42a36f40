// How failures travel inside a library: internal code throws a failed HRESULT (or runs out of memory), the
// interface operation that called it catches it and returns the code. Nothing thrown leaves an operation.
#pragma once

#include <new>
#include <utility>

#include "platform/com/hresult.h"

namespace com {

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

}  // namespace com
