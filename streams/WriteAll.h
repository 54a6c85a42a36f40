// Writing a whole block to a stream or a writer, whose Write may take only part of what it is offered.
#pragma once

#include <algorithm>

#include "platform/com/hresult.h"

namespace streams {

// Offers the rest until all n items (bytes for a stream, units for a writer) are taken. Returns the target's
// failure, or E_FAIL when it reports success but takes nothing; *done (when given) counts what was taken.
template <class Target, class Item>
HRESULT write_All(Target* target, const Item* items, ULONG n, ULONG* done = nullptr) {
    ULONG taken = 0;
    HRESULT hr = S_OK;
    while (taken < n) {
        ULONG part = 0;
        hr = target->Write(items + taken, n - taken, &part);
        taken += std::min(part, n - taken);
        if (SUCCEEDED(hr) && part == 0) hr = E_FAIL;
        if (FAILED(hr)) break;
    }
    if (done) *done = taken;
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace streams
