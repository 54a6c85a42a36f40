// The platform layer's whole-file limit lowered for a scope, and files of any size that take no disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/testing/TempFolder.h"
#include "platform/win/wholefile.h"

namespace tavtest {

class WholeFileLimit {
public:
    explicit WholeFileLimit(std::uint64_t bytes) : previous_(win::set_WholeFileLimit(bytes)) {}
    ~WholeFileLimit() { win::set_WholeFileLimit(previous_); }
    WholeFileLimit(const WholeFileLimit&) = delete;
    WholeFileLimit& operator=(const WholeFileLimit&) = delete;

private:
    std::uint64_t previous_;
};

// A file of that size in the folder that holds no blocks; under the address sanitizer an allocation of a
// huge one's size would abort the test.
inline std::u16string sparse_File(const TempFolder& folder, std::string_view name, std::uint64_t size) {
    const std::string path = folder.file(name, "");
    std::filesystem::resize_file(path, size);
    return folder.wide(name);
}

// Beyond any memory and beyond the largest allocation the address sanitizer allows.
inline constexpr std::uint64_t HUGE_FILE_SIZE = (std::uint64_t(2) << 40) + 1;

}  // namespace tavtest
