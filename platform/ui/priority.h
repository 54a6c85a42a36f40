// The process priority in the three classes the libraries offer: 0 idle, 1 normal, 2 high (nice 19, 0 and
// -10; going up needs the right to raise priorities). Header-only, so libraries without a GUI share it.
#pragma once

#include <sys/resource.h>

#include <cerrno>

namespace ui {

inline constexpr int kPriorityNice[] = {19, 0, -10};

// Idle for the lowest nice value, high for any raised one, else normal.
inline int get_PriorityLevel() {
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, 0);
    if (nice == -1 && errno != 0) return 1;
    if (nice >= kPriorityNice[0]) return 0;
    return nice < 0 ? 2 : 1;
}

inline bool set_PriorityLevel(int level) {
    if (level < 0 || level > 2) return false;
    return ::setpriority(PRIO_PROCESS, 0, kPriorityNice[level]) == 0;
}

}  // namespace ui
