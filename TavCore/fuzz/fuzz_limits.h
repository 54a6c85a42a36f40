// The largest input the GEDCOM reader targets read: 1 MB, or the bytes that TAV_FUZZ_MAX_LEN names for the
// runs with large inputs (scripts/fuzz passes the same value to libFuzzer as -max_len).
#pragma once

#include <cstddef>
#include <cstdlib>

namespace fuzzlimits {

inline std::size_t max_Input() {
    static const std::size_t limit = [] {
        const char* given = std::getenv("TAV_FUZZ_MAX_LEN");
        const unsigned long long bytes = given ? std::strtoull(given, nullptr, 10) : 0;
        return bytes ? static_cast<std::size_t>(bytes) : std::size_t{1} << 20;
    }();
    return limit;
}

}  // namespace fuzzlimits
