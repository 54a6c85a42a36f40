// The verdicts of the objects judged most recently, by identity: a ring of the last objects (held, so that an
// address is not reused while it is remembered) and an open-addressed table from address to ring slot, so
// that remembering and forgetting allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

namespace core {

class CVerdictCache {
public:
    explicit CVerdictCache(std::size_t capacity);

    // The remembered verdict: 1 accepted, 0 refused, -1 unknown.
    int find(IUnknown* identity) const;
    // Remembers an object not remembered yet, pushing out the oldest one when full.
    void remember(IUnknown* identity, bool accepted);
    void clear();

private:
    struct Entry {
        ComPtr<IUnknown> identity;
        bool accepted = false;
    };

    std::size_t home(const IUnknown* identity) const;
    // The table position of the identity, or of the empty place where it would go.
    std::size_t place(const IUnknown* identity) const;
    void forget(std::size_t position);

    std::vector<Entry> ring_;
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
    std::vector<std::uint32_t> table_;  // ring slot + 1; 0 is empty
    int bits_ = 0;
};

}  // namespace core
