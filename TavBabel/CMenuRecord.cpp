/*
 * Keeps a least-recently-used set in three structures that must change together: slots_ holds the
 * values, stamps_ gives each value's last use, and byStamp_ orders the slots by that use, oldest
 * first. Every lookup draws a fresh stamp from counter_, so no two values share one.
 */
#include "TavBabel/CMenuRecord.h"

// A capacity of 0 becomes 1, because a full record must have an oldest entry to replace.
CMenuRecord::CMenuRecord(std::size_t capacity) : capacity_(capacity ? capacity : 1) {
    slots_.reserve(capacity_);
}

bool CMenuRecord::find_OrInsert(std::uint32_t value) {
    const std::uint64_t stamp = ++counter_;
    if (auto found = stamps_.find(value); found != stamps_.end()) {
        // The map node is taken out and put back under its new key, which moves the slot to the
        // newest end.
        auto node = byStamp_.extract(found->second);
        node.key() = stamp;
        byStamp_.insert(std::move(node));
        found->second = stamp;
        return true;
    }
    std::size_t slot;
    if (slots_.size() < capacity_) {
        slot = slots_.size();
        slots_.push_back(value);
    } else {
        auto oldest = byStamp_.begin();
        slot = oldest->second;
        stamps_.erase(slots_[slot]);
        byStamp_.erase(oldest);
        slots_[slot] = value;
    }
    stamps_.emplace(value, stamp);
    byStamp_.emplace(stamp, slot);
    return false;
}

void CMenuRecord::clear() {
    slots_.clear();
    stamps_.clear();
    byStamp_.clear();
}
