/*
 * Hands out source numbers from an ordered free set before it turns to a counter; allocate leaves
 * its number in neither set, so the caller must follow with register_Id.
 */
#include "TavCore/record/sources/CSourceIdPool.h"

LONG CSourceIdPool::allocate() {
    if (!free_.empty()) return free_.extract(free_.begin()).value();
    while (used_.contains(next_))
        ++next_;
    return next_++;
}

bool CSourceIdPool::register_Id(LONG number) {
    if (number == next_) ++next_;
    free_.erase(number);
    return used_.insert(number).second;
}

bool CSourceIdPool::release(LONG number) {
    used_.erase(number);
    return free_.insert(number).second;
}

void CSourceIdPool::release_All() {
    free_.merge(used_);
    // merge leaves behind the numbers that free_ already has.
    used_.clear();
}

void CSourceIdPool::reset() {
    free_.clear();
    used_.clear();
    next_ = 1;
}
