// The threads a device backend starts for a scan. Some backends end their reader thread with an asynchronous
// cancel; one that is cancelled while it allocates memory keeps the allocator's lock and hangs the process
// when it exits. Stopping a scan therefore waits until those threads have ended or sleep in a system call.
#pragma once

#include <chrono>
#include <set>

#include "platform/win/types.h"

namespace pixelon::acquire {

class BackendThreads {
public:
    // Notes the threads the process has now; later ones count as the backend's.
    BackendThreads();
    // True when every later thread has ended or sleeps; false when the limit passed first.
    bool wait_Settled(std::chrono::milliseconds limit) const;

private:
    std::set<DWORD> before_;
};

}  // namespace pixelon::acquire
