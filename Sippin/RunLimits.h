// The bounds of one run of the picture server: the family file's size is checked before it is read, the
// process's address space is capped, and a watchdog ends the process when the time limit passes, removing
// the half-written output first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace sippin {

// Exit status of a run that the watchdog ended.
inline constexpr int kExitTimeLimit = 3;

// Empty when the file exists, is a regular file and holds at most `maxBytes`; else the reason.
std::string check_InputFile(const std::string& path, std::uint64_t maxBytes);
// Caps the address space (not in sanitizer builds, whose shadow memory needs far more).
void limit_Memory(std::uint64_t bytes);

class CWatchdog {
public:
    // After `seconds` the process says so on standard error, removes `pending` and ends with kExitTimeLimit.
    CWatchdog(int seconds, std::string pending);
    ~CWatchdog();
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace sippin
