// The texts and icon indexes of the index pane's tree items: a fixed pool of 256 entries found by the
// object's pointer; when the pool is full the least recently used entry goes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

class CDisplayCache {
public:
    static constexpr std::size_t kSize = 256;

    struct Entry {
        ComPtr<IUnknown> object;
        std::u16string text;
        int icon = 0;
        std::uint64_t stamp = 0;
    };

    CDisplayCache();
    // The object's entry, made (and an old one evicted) when it has none; stamped as used now.
    Entry& lookup(IUnknown* object);
    // Empties every entry.
    void clear();
    // The number of objects that have an entry.
    std::size_t size() const;

private:
    std::array<Entry, kSize> pool_;
    std::vector<std::size_t> free_;  // emptied by a clear, reused first
    std::size_t unused_ = 0;         // pool entries never used yet start here
    std::uint64_t counter_ = 0;
};
