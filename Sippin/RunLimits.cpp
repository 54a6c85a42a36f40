/*
 * Bounds a run by input size, address space and time. The first two are single calls; the watchdog
 * is a thread that sleeps until its object is destroyed or the time is up, with done_ shared under
 * lock_.
 */
#include "Sippin/RunLimits.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace sippin {

std::string check_InputFile(const std::string& path, std::uint64_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "no such file";
    if (!S_ISREG(info.st_mode)) return "not a file";
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return "larger than the limit of " + std::to_string(maxBytes >> 20) + " MB";
    return {};
}

void limit_Memory(std::uint64_t bytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)bytes;
#else
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

CWatchdog::CWatchdog(int seconds, std::string pending) {
    thread_ = std::thread([this, seconds, pending = std::move(pending)] {
        std::unique_lock guard(lock_);
        // The predicate ignores spurious wake-ups and also notices a done_ set before the wait
        // began.
        if (finished_.wait_for(guard, std::chrono::seconds(seconds), [this] { return done_; })) return;
        std::fprintf(stderr, "Sippin: the time limit of %d s has passed\n", seconds);
        if (!pending.empty()) ::unlink(pending.c_str());
        // The rendering thread may hold any lock: end at once, without running destructors.
        ::_exit(kExitTimeLimit);
    });
}

CWatchdog::~CWatchdog() {
    {
        std::lock_guard guard(lock_);
        done_ = true;
    }
    finished_.notify_all();
    // The thread uses this object's members, so it must end before they are destroyed.
    thread_.join();
}

}  // namespace sippin
