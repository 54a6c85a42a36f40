// The one ceiling on the pixel memory a reader may ask for: width × height × 4 bytes, computed in 64 bits,
// checked before anything is allocated for a decoded image; and the file ceiling derived from it, checked
// before a reader loads a file whole. Tests and fuzzing lower both through the pixel ceiling.
#pragma once

#include <cstdint>

#include "platform/win/export.h"

namespace pixelon {

inline constexpr std::uint64_t DEFAULT_PIXEL_CEILING = std::uint64_t(1) << 30;  // 1 GiB of 32-bit pixels

std::uint64_t get_Ceiling();

// True when both sides are positive and the 32-bit pixels fit under the ceiling; logs the refusal otherwise.
bool fits_Ceiling(std::int64_t width, std::int64_t height, const char* source = "pixelon");

// The most bytes a reader loads whole: twice the pixel ceiling, as the worst run-length codings take more
// bytes than the 32-bit pixels they make; no file of an image the pixel ceiling admits is refused.
std::uint64_t get_FileCeiling();

// True when that many file bytes may be loaded whole; otherwise logs the refusal, sets the last error to
// ERROR_FILE_TOO_LARGE and answers false, so the caller allocates nothing.
bool fits_FileCeiling(std::uint64_t bytes, const char* source = "pixelon");

}  // namespace pixelon

// Sets the ceiling in bytes and answers the previous one (0 restores the default).
extern "C" TAV_EXPORT std::uint64_t SetPixelCeiling(std::uint64_t bytes);
