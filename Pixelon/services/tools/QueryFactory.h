// The factory rule of the tool objects: make the object and answer its QueryInterface for the caller's
// interface; the object goes again when the query fails.
#pragma once

#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/guard.h"

namespace pixelon {

template <class T, class... Args>
HRESULT answer_Query(REFIID iid, void** out, Args&&... args) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard(
        [&] { return com::make_object<T>(std::forward<Args>(args)...)->QueryInterface(iid, out); });
}

}  // namespace pixelon
