#include "Pixelon/codecs/CFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <new>

#include "Pixelon/module/PixelCeiling.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace pixelon {

namespace {

// The size of a regular file; 0 for pipes and devices, whose length shows only while reading.
std::uint64_t size_Of(std::FILE* file) {
    struct stat status {};
    if (::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return std::uint64_t(status.st_size);
}

bool read_Failed(DWORD error) {
    SetLastError(error);
    return false;
}

}  // namespace

FilePtr open_File(const std::u16string& path, const char* mode) {
    return FilePtr(std::fopen(text::to_Utf8(path).c_str(), mode));
}

bool read_WholeFile(const std::u16string& path, std::vector<BYTE>& bytes) {
    bytes.clear();
    FilePtr file = open_File(path, "rb");
    if (!file) {
        win::set_LastErrorFromErrno();
        return false;
    }
    return read_WholeFile(file.get(), bytes);
}

bool read_WholeFile(std::FILE* file, std::vector<BYTE>& bytes) {
    bytes.clear();
    const std::uint64_t size = size_Of(file);
    if (!fits_FileCeiling(size, "CFile")) return false;
    try {
        bytes.reserve(std::size_t(size));
        // The ceiling holds while reading too, for files without a size and files that grow meanwhile.
        BYTE chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            if (!fits_FileCeiling(std::uint64_t(bytes.size()) + n, "CFile")) {
                bytes.clear();
                return false;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return read_Failed(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (std::ferror(file)) {
        bytes.clear();
        return read_Failed(ERROR_READ_FAULT);
    }
    return true;
}

bool close_Written(FilePtr& file) {
    if (!file) return false;
    const bool ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && ok;
}

}  // namespace pixelon
