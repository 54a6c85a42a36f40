// A 64-bit FNV-1a digest of export output, so that tests can hold the expected bytes of a large file as one
// number: a change to the writers that alters a single byte changes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/TempFolder.h"

namespace outputtest {

inline std::uint64_t digest(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Each file below the folder in path order, its relative path and then its bytes, with the text between
// from and the next until cut out (a time stamp) and every occurrence of drop (a text that changes from build
// to build, such as the version) removed.
inline std::uint64_t folder_Digest(const std::filesystem::path& folder, const std::string& from, char until,
                                   const std::string& drop = {}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    std::uint64_t hash = digest({});
    for (const std::string& name : names) {
        std::string bytes = tavtest::TempFolder::read_File((folder / name).string());
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
            const std::size_t start = at + from.size();
            const std::size_t end = bytes.find(until, start);
            if (end != std::string::npos) bytes.erase(start, end - start);
        }
        if (!drop.empty())
            for (std::size_t at = bytes.find(drop); at != std::string::npos; at = bytes.find(drop, at))
                bytes.erase(at, drop.size());
        hash = digest(bytes, digest(name, hash));
    }
    return hash;
}

}  // namespace outputtest
