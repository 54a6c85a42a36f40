/*
 * Tells when the threads a process has gained since a given moment have gone quiet. The
 * constructor stores the thread ids listed in /proc/self/task; wait_Settled lists them again about
 * every millisecond, skips the stored ones and reads the state of the others. The object must
 * therefore exist before the threads it is to watch are started.
 */
#include "Pixelon/acquire/BackendThreads.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace pixelon::acquire {

namespace {

std::set<long> thread_Ids() {
    std::set<long> ids;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return ids;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        // The entries "." and ".." are listed too; strtol consumes nothing of them, so they are
        // skipped.
        if (end != entry->d_name && *end == '\0') ids.insert(id);
    }
    closedir(dir);
    return ids;
}

// The state letter of a thread ('R' running, 'S' sleeping, ...); 0 when the thread has ended.
char thread_State(long id) {
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The name in parentheses may hold spaces; the state follows its closing parenthesis.
    const auto close = line.rfind(')');
    // In "12 (a b) S" the last parenthesis is at index 7, so the state is at 9.
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

bool is_Settled(const std::set<long>& before) {
    for (long id : thread_Ids()) {
        if (before.count(id)) continue;
        const char state = thread_State(id);
        // A thread that ended between the listing and this read gives 0 and counts as settled.
        if (state != 0 && state != 'S' && state != 'Z' && state != 'X') return false;
    }
    return true;
}

}  // namespace

BackendThreads::BackendThreads() : before_(thread_Ids()) {}

bool BackendThreads::wait_Settled(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The state is tested before the deadline, so a limit of 0 still gets one real check.
    while (!is_Settled(before_)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pixelon::acquire
