/*
 * Remembers yes/no verdicts for a fixed number of objects, replacing the oldest first. The ring
 * holds the entries in order of arrival, and the table finds an entry's ring slot by hashing the
 * object's address. Each change has to keep both in step: a used table place names a live ring
 * slot, and a probe reads the identity from there.
 */
#include "TavCore/export/VerdictCache.h"

namespace core {

// A capacity of 100 needs 400 places and gets 512 (bits_ 9); a capacity of 0 becomes one entry
// with 4 places. bits_ is thus at least 2, which keeps the shift in home below 64.
CVerdictCache::CVerdictCache(std::size_t capacity) : ring_(capacity > 0 ? capacity : 1) {
    // At most a quarter full, so that probes stay short.
    while ((std::size_t{1} << bits_) < ring_.size() * 4)
        ++bits_;
    table_.assign(std::size_t{1} << bits_, 0);
}

std::size_t CVerdictCache::home(const IUnknown* identity) const {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(identity));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

std::size_t CVerdictCache::place(const IUnknown* identity) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = home(identity);
    // Ends because the table is never full: an empty place stops the search for an unknown
    // identity.
    while (table_[at] != 0 && ring_[table_[at] - 1].identity.Get() != identity)
        at = (at + 1) & mask;
    return at;
}

int CVerdictCache::find(IUnknown* identity) const {
    const std::uint32_t slot = table_[place(identity)];
    return slot == 0 ? -1 : ring_[slot - 1].accepted ? 1 : 0;
}

void CVerdictCache::remember(IUnknown* identity, bool accepted) {
    std::size_t slot = (oldest_ + count_) % ring_.size();
    if (count_ == ring_.size()) {
        // Must run before the ring slot is overwritten, since the probe compares the identity
        // still stored there.
        forget(place(ring_[oldest_].identity.Get()));
        slot = oldest_;
        oldest_ = (oldest_ + 1) % ring_.size();
    } else {
        ++count_;
    }
    // An identity already present would take a second ring slot but share one table place, and
    // evicting the older slot would then forget the newer verdict.
    ring_[slot] = Entry{ComPtr<IUnknown>(identity), accepted};
    table_[place(identity)] = static_cast<std::uint32_t>(slot + 1);
}

// Linear probing without tombstones: the entries after the hole that may sit in it move back.
void CVerdictCache::forget(std::size_t position) {
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = position;
    for (std::size_t next = (hole + 1) & mask; table_[next] != 0; next = (next + 1) & mask) {
        // With 8 places, hole 6 and next 1, an entry with home 7 stays, while one with home 5
        // moves to 6; left at 1, it would be cut off by the empty place.
        const std::size_t wanted = home(ring_[table_[next] - 1].identity.Get());
        // Stays when its home lies cyclically in (hole, next].
        const bool stays = hole <= next ? hole < wanted && wanted <= next : hole < wanted || wanted <= next;
        if (stays) continue;
        table_[hole] = table_[next];
        hole = next;
    }
    table_[hole] = 0;
}

void CVerdictCache::clear() {
    for (Entry& entry : ring_)
        entry = Entry{};
    table_.assign(table_.size(), 0);
    oldest_ = 0;
    count_ = 0;
}

}  // namespace core
