// Whole-file reads held to a limit.
#include "platform/win/wholefile.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <new>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/wholefile_bounded.h"

namespace win {

using detail::read_Bounded;
using detail::refuse;

namespace {

std::atomic<std::uint64_t> layerLimit{DEFAULT_WHOLE_FILE_LIMIT};

// The bytes left in a regular file from the stream's position; 0 for pipes and devices, whose length shows
// only while reading.
std::uint64_t remaining_Size(std::FILE* file) {
    struct stat status {};
    // Only a regular file's size is a usable announcement. A file of 100 bytes already read up to
    // 40 announces 60; if ftello fails or the position lies past the end, the full size is
    // announced.
    if (::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return 0;
    const auto size = std::uint64_t(status.st_size);
    const off_t position = ::ftello(file);
    return position > 0 && std::uint64_t(position) <= size ? size - std::uint64_t(position) : size;
}

}  // namespace

std::uint64_t get_WholeFileLimit() {
    return layerLimit.load(std::memory_order_relaxed);
}

std::uint64_t set_WholeFileLimit(std::uint64_t bytes) {
    return layerLimit.exchange(bytes ? bytes : DEFAULT_WHOLE_FILE_LIMIT);
}

bool read_WholeFile(std::u16string_view path, std::vector<BYTE>& bytes, std::uint64_t limit) {
    // Emptied before the open, so a path that does not open leaves no earlier content behind.
    bytes.clear();
    // The "e" in the mode sets close-on-exec, which keeps the descriptor out of programs started
    // meanwhile.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(to_NativePath(path).c_str(), "rbe"),
                                                            std::fclose);
    if (!file) {
        set_LastErrorFromErrno();
        return false;
    }
    return read_WholeFile(file.get(), bytes, limit);
}

bool read_WholeFile(std::FILE* file, std::vector<BYTE>& bytes, std::uint64_t limit) {
    if (!file) return refuse(bytes, ERROR_INVALID_PARAMETER);
    // The stream stays open and is left where reading stopped; closing it is up to the caller.
    return read_Bounded(remaining_Size(file), limit, bytes,
                        [file](BYTE* chunk, std::size_t size) -> long long {
                            // A short read that hit an error still delivers its bytes. The error
                            // flag stays set, so the next call, which gets nothing, reports it.
                            const std::size_t n = std::fread(chunk, 1, size, file);
                            if (n == 0 && std::ferror(file)) {
                                SetLastError(ERROR_READ_FAULT);
                                return -1;
                            }
                            return static_cast<long long>(n);
                        });
}

}  // namespace win
