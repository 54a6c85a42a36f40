// The numbers of a tree's sources: freed numbers are handed out again before new ones.
#pragma once

#include <set>

#include "platform/win/types.h"

class CSourceIdPool {
public:
    // The smallest freed number, else the next number no registered source uses. Does not register it.
    LONG allocate();
    // True when the number was not registered before.
    bool register_Id(LONG number);
    // True when the number was not free before.
    bool release(LONG number);
    // Every registered number becomes free; the counter stays.
    void release_All();
    // Back to a new pool: nothing used or free, next number 1.
    void reset();

private:
    std::set<LONG> free_;
    std::set<LONG> used_;
    LONG next_ = 1;
};
