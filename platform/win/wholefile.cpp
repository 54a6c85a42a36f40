// Whole-file reads held to a limit.
#include "platform/win/wholefile.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <new>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"

namespace win {

namespace {

std::atomic<std::uint64_t> layerLimit{DEFAULT_WHOLE_FILE_LIMIT};

bool refuse(std::vector<BYTE>& bytes, DWORD error) {
    bytes.clear();
    SetLastError(error);
    return false;
}

// The bytes left in a regular file from the stream's position; 0 for pipes and devices, whose length shows
// only while reading.
std::uint64_t remaining_Size(std::FILE* file) {
    struct stat status {};
    if (::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return 0;
    const auto size = std::uint64_t(status.st_size);
    const off_t position = ::ftello(file);
    return position > 0 && std::uint64_t(position) <= size ? size - std::uint64_t(position) : size;
}

// Reads chunks until the source ends. read_Chunk answers the bytes it put in the buffer, 0 at the end, or a
// negative count with the last error set. The size a source announces is checked first, so a huge file is
// refused without an allocation; the limit then holds while reading too, for sources without a size and
// files that grow meanwhile.
template <class ReadChunk>
bool read_Bounded(std::uint64_t announced, std::uint64_t limit, std::vector<BYTE>& bytes,
                  ReadChunk read_Chunk) {
    bytes.clear();
    if (announced > limit) return refuse(bytes, ERROR_FILE_TOO_LARGE);
    try {
        bytes.reserve(std::size_t(announced));
        BYTE chunk[65536];
        for (;;) {
            const long long n = read_Chunk(chunk, sizeof chunk);
            if (n < 0) {
                const DWORD error = GetLastError();
                return refuse(bytes, error ? error : DWORD(ERROR_READ_FAULT));
            }
            if (n == 0) return true;
            // bytes.size() never passes the limit, so the difference cannot wrap.
            if (std::uint64_t(n) > limit - bytes.size()) return refuse(bytes, ERROR_FILE_TOO_LARGE);
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return refuse(bytes, ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace

std::uint64_t get_WholeFileLimit() {
    return layerLimit.load(std::memory_order_relaxed);
}

std::uint64_t set_WholeFileLimit(std::uint64_t bytes) {
    return layerLimit.exchange(bytes ? bytes : DEFAULT_WHOLE_FILE_LIMIT);
}

bool read_WholeFile(std::u16string_view path, std::vector<BYTE>& bytes, std::uint64_t limit) {
    bytes.clear();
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
    return read_Bounded(remaining_Size(file), limit, bytes,
                        [file](BYTE* chunk, std::size_t size) -> long long {
                            const std::size_t n = std::fread(chunk, 1, size, file);
                            if (n == 0 && std::ferror(file)) {
                                SetLastError(ERROR_READ_FAULT);
                                return -1;
                            }
                            return static_cast<long long>(n);
                        });
}

bool read_WholeFile(HANDLE file, std::vector<BYTE>& bytes, std::uint64_t limit) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return refuse(bytes, GetLastError());
    return read_Bounded(std::uint64_t(size.QuadPart), limit, bytes,
                        [file](BYTE* chunk, std::size_t count) -> long long {
                            DWORD got = 0;
                            if (ReadFile(file, chunk, DWORD(count), &got, nullptr)) return got;
                            // A pipe ends when its writing end is closed.
                            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
                        });
}

}  // namespace win
