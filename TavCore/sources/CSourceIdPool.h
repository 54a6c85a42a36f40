// The numbers of a tree's sources: freed numbers are handed out again before new ones.
#pragma once

#include <set>

#include "platform/win/types.h"

class CSourceIdPool {
public:
    LONG allocate();
    // True when the number was not registered before.
    bool register_Id(LONG number);
    bool release(LONG number);
    void release_All();

    std::set<LONG> free_;
    std::set<LONG> used_;
    LONG next_ = 1;
};
