// C stdio files by UTF-16 path, closed when their holder goes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace pixelon {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr open_File(const std::u16string& path, const char* mode);
// The whole file; false with the last error set when it does not open, cannot be read, or is larger than the
// file ceiling (ERROR_FILE_TOO_LARGE, found from its size before anything is allocated). The one place where
// readers load a file whole.
bool read_WholeFile(const std::u16string& path, std::vector<BYTE>& bytes);
// The same for a file already open for reading, from its current position.
bool read_WholeFile(std::FILE* file, std::vector<BYTE>& bytes);
// Closes the file and answers whether everything written reached it.
bool close_Written(FilePtr& file);

}  // namespace pixelon
