// The guard of the image library's interface methods: what the body throws is logged once at ERROR under the
// library's logger and source name and returned as its code (memory running out as E_OUTOFMEMORY).
//
//     return pixelon::guard_Logged([&] { ...; return S_OK; });
#pragma once

#include <utility>

#include "Pixelon/base/PixelonLog.h"
#include "platform/com/method_guard.h"

namespace pixelon {

template <class Body>
HRESULT guard_Logged(Body&& body, tavlog::SourceLocation where = tavlog::SourceLocation::current()) noexcept {
    return com::guard_Method(get_Logger(), "Pixelon", where, std::forward<Body>(body));
}

}  // namespace pixelon
