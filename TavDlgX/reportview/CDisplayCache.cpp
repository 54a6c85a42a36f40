/*
 * Keeps a text and an icon per object in a fixed number of slots. A lookup finds the object's
 * entry or hands out an emptied slot, and stamps it from a shared counter, so the lowest stamp
 * marks the entry unused for longest.
 */
#include "TavDlgX/reportview/CDisplayCache.h"

CDisplayCache::CDisplayCache() = default;

CDisplayCache::Entry& CDisplayCache::lookup(IUnknown* object) {
    for (Entry& entry : pool_) {
        if (entry.object && entry.object.Get() == object) {
            entry.stamp = ++counter_;
            return entry;
        }
    }
    // Freed slots go first, then untouched ones; only a full pool overwrites an entry, so a
    // returned reference may later describe another object.
    std::size_t slot = 0;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else if (unused_ < kSize) {
        slot = unused_++;
    } else {
        for (std::size_t i = 1; i < kSize; ++i)
            if (pool_[i].stamp < pool_[slot].stamp) slot = i;
    }
    Entry& entry = pool_[slot];
    entry.object = object;
    entry.text.clear();
    entry.icon = 0;
    entry.stamp = ++counter_;
    return entry;
}

void CDisplayCache::clear() {
    free_.clear();
    // Counting down puts slot 0 at the back of the list, where the next lookup takes it first.
    for (std::size_t i = unused_; i-- > 0;) {
        pool_[i].object = nullptr;
        pool_[i].text.clear();
        pool_[i].icon = 0;
        free_.push_back(i);
    }
}

std::size_t CDisplayCache::size() const {
    std::size_t count = 0;
    for (const Entry& entry : pool_)
        if (entry.object) ++count;
    return count;
}
