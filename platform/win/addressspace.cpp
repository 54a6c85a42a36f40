#include "platform/win/addressspace.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace win {

std::uint64_t get_FreeAddressSpace() {
    // The user part of the address space: 128 TiB on 64-bit systems, 3 GiB on 32-bit ones.
    std::uint64_t limit = sizeof(void*) == 8 ? std::uint64_t(1) << 47 : std::uint64_t(3) << 30;
    rlimit bound{};
    if (getrlimit(RLIMIT_AS, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY && bound.rlim_cur < limit)
        limit = bound.rlim_cur;
    // The first number of statm is the mapped size in pages.
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const std::uint64_t used = pages * std::uint64_t(sysconf(_SC_PAGESIZE));
    return used < limit ? limit - used : 0;
}

}  // namespace win
