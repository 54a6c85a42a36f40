// How failures travel inside the library (platform/com/guard.h) and the factory rule of its exports.
#pragma once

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
    return com::create_object<T, com::FailureAs<E_INVALIDARG>>(out, std::forward<Args>(args)...);
}

}  // namespace streams
