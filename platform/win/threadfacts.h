// What the system tells about the threads of this process.
#pragma once

#include <vector>

#include "platform/win/export.h"
#include "platform/win/types.h"

namespace win {

struct ProcessThread {
    DWORD id;  // the system's thread id
    // Running, ready to run or in an uninterruptible wait; false while it sleeps or once it has ended.
    bool busy;
};

// The threads of this process at the moment of the call, ordered by id.
TAV_EXPORT std::vector<ProcessThread> list_ProcessThreads();

}  // namespace win
