#include "platform/win/threadfacts.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace win {

namespace {

// The state letter of a thread ('R' running, 'S' sleeping, ...); 0 when the thread has ended.
char thread_State(long id) {
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The name in parentheses may hold spaces; the state follows its closing parenthesis.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

bool is_Busy(char state) {
    return state != 0 && state != 'S' && state != 'Z' && state != 'X';
}

}  // namespace

std::vector<ProcessThread> list_ProcessThreads() {
    std::vector<ProcessThread> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return threads;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0')
            threads.push_back({static_cast<DWORD>(id), is_Busy(thread_State(id))});
    }
    closedir(dir);
    std::sort(threads.begin(), threads.end(),
              [](const ProcessThread& a, const ProcessThread& b) { return a.id < b.id; });
    return threads;
}

}  // namespace win
