// Files of a test: whole contents read and written as bytes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/path.h"

namespace common_test {

inline std::string read_File(const std::u16string& path) {
    std::ifstream in(win::to_NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_File(const std::u16string& path, const std::string& bytes) {
    std::ofstream(win::to_NativePath(path), std::ios::binary) << bytes;
}

}  // namespace common_test
