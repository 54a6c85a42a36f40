// Holds the layer's wall clock at one moment while it lives: output that depends on today (the ages of the
// living) stays the same from day to day.
#pragma once

#include "platform/win/time.h"

namespace tavtest {

class FixedClock {
public:
    // A moment in UTC.
    FixedClock(WORD year, WORD month, WORD day, WORD hour = 12) {
        SYSTEMTIME moment{};
        moment.wYear = year;
        moment.wMonth = month;
        moment.wDay = day;
        moment.wHour = hour;
        FILETIME utc{};
        SystemTimeToFileTime(&moment, &utc);
        win::set_FixedTime(&utc);
    }
    ~FixedClock() { win::set_FixedTime(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace tavtest
