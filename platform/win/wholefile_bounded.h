// The bounded read loop behind the whole-file reads (wholefile.cpp and wholefile_handle.cpp).
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/types.h"

namespace win::detail {

inline bool refuse(std::vector<BYTE>& bytes, DWORD error) {
    bytes.clear();
    SetLastError(error);
    return false;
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

}  // namespace win::detail
