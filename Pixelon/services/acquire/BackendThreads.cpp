/*
 * Watches for threads that appeared after construction and waits until none is busy; the object
 * must therefore exist before the backend starts its threads.
 */
#include "Pixelon/services/acquire/BackendThreads.h"

#include <thread>

#include "platform/win/threadfacts.h"

namespace pixelon::acquire {

namespace {

bool is_Settled(const std::set<DWORD>& before) {
    for (const win::ProcessThread& thread : win::list_ProcessThreads())
        if (thread.busy && !before.count(thread.id)) return false;
    return true;
}

}  // namespace

BackendThreads::BackendThreads() {
    for (const win::ProcessThread& thread : win::list_ProcessThreads())
        before_.insert(thread.id);
}

bool BackendThreads::wait_Settled(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The threads are checked before the clock, so a limit of zero still gets one check.
    while (!is_Settled(before_)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pixelon::acquire
