// The guard of the core library's interface methods: what the body throws is logged once at ERROR under the
// library's logger and source name and returned as its code (memory running out as E_OUTOFMEMORY).
//
//     HRESULT CNote::put_Text(const char16_t* text) {
//         return core::guard_Logged([&] { text_ = text; return S_OK; });
//     }
#pragma once

#include <utility>

#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "platform/com/method_guard.h"

namespace core {

template <class Body>
HRESULT guard_Logged(Body&& body, tavlog::SourceLocation where = tavlog::SourceLocation::current()) noexcept {
    return com::guard_Method(get_Logger(), kLogSource, where, std::forward<Body>(body));
}

}  // namespace core
