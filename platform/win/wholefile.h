// Files read whole into memory, never more than a limit: a file whose size is above it is refused before
// anything is allocated, and sources without a size (pipes, devices) stop once their bytes pass it. A refusal
// leaves the bytes empty and the last error ERROR_FILE_TOO_LARGE, so a huge or mislabelled file cannot
// exhaust memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/win/export.h"
#include "platform/win/types.h"

namespace win {

inline constexpr std::uint64_t DEFAULT_WHOLE_FILE_LIMIT = std::uint64_t(2) << 30;  // 2 GiB

// The limit of the layer's own readers (metafiles, pictures).
TAV_EXPORT std::uint64_t get_WholeFileLimit();
// Sets that limit in bytes and answers the previous one (0 restores the default).
TAV_EXPORT std::uint64_t set_WholeFileLimit(std::uint64_t bytes);

// The whole file; false with the last error set when it does not open, cannot be read or holds more than
// limit bytes.
TAV_EXPORT bool read_WholeFile(std::u16string_view path, std::vector<BYTE>& bytes,
                               std::uint64_t limit = get_WholeFileLimit());
// The same for a stream already open for reading, from its current position.
TAV_EXPORT bool read_WholeFile(std::FILE* file, std::vector<BYTE>& bytes, std::uint64_t limit);
// The same for a file or pipe handle, up to its end or until the writing end of the pipe is closed.
TAV_EXPORT bool read_WholeFile(HANDLE file, std::vector<BYTE>& bytes, std::uint64_t limit);

}  // namespace win
