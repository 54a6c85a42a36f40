// How failures travel inside the library (platform/com/guard.h) and the factory rule of its exports.
#pragma once

#include <new>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/guard.h"

namespace streams {

using com::check;
using com::guard;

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
