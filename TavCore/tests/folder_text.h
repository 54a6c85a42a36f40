// An exported folder as one text for its golden file: each file below it in path order, one a line, with its
// size and the digest of its bytes. Times and the build's version are cut out first, so the text stays the
// same from build to build; a failure names each file that changed.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/GoldenText.h"
#include "platform/testing/TempFolder.h"

namespace outputtest {

// The text between `from` and the next `until` is cut out (a time stamp), and every occurrence of `drop` (a
// text that changes from build to build, such as the version) removed.
inline std::string folder_Listing(const std::filesystem::path& folder, const std::string& from, char until,
                                  const std::string& drop = {}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    std::string listing;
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
        listing += name + " " + std::to_string(bytes.size()) + " " + tavtest::golden_Digest(bytes) + "\n";
    }
    return listing;
}

}  // namespace outputtest
