// The one ceiling on the pixel memory a reader may ask for: width × height × 4 bytes, computed in 64 bits,
// checked before anything is allocated for a decoded image. Tests and fuzzing lower it.
#pragma once

#include <cstdint>

#include "platform/win/export.h"

namespace pixelon {

inline constexpr std::uint64_t DEFAULT_PIXEL_CEILING = std::uint64_t(1) << 30;  // 1 GiB of 32-bit pixels

std::uint64_t get_Ceiling();

// True when both sides are positive and the 32-bit pixels fit under the ceiling; logs the refusal otherwise.
bool fits_Ceiling(std::int64_t width, std::int64_t height, const char* source = "pixelon");

}  // namespace pixelon

// Sets the ceiling in bytes and answers the previous one (0 restores the default).
extern "C" TAV_EXPORT std::uint64_t SetPixelCeiling(std::uint64_t bytes);
