#include "Pixelon/base/PixelCeiling.h"

#include <atomic>
#include <string>

#include "Pixelon/base/PixelonLog.h"
#include "platform/win/error.h"

namespace {
std::atomic<std::uint64_t> ceiling{pixelon::DEFAULT_PIXEL_CEILING};
}

namespace pixelon {

std::uint64_t get_Ceiling() {
    return ceiling.load(std::memory_order_relaxed);
}

bool fits_Ceiling(std::int64_t width, std::int64_t height, const char* source) {
    if (width <= 0 || height <= 0) return false;
    // Both sides fit in 32 bits, so the product of the three cannot overflow 64 bits.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        std::uint64_t(width) * std::uint64_t(height) * 4 > ceiling.load(std::memory_order_relaxed)) {
        log_Error(source, "Image of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels exceeds the pixel ceiling.");
        return false;
    }
    return true;
}

std::uint64_t get_FileCeiling() {
    const std::uint64_t pixels = get_Ceiling();
    // A ceiling set near the top of the range saturates instead of wrapping to a small limit.
    return pixels > UINT64_MAX / 2 ? UINT64_MAX : pixels * 2;
}

bool fits_FileCeiling(std::uint64_t bytes, const char* source) {
    if (bytes <= get_FileCeiling()) return true;
    log_Error(source, "File of " + std::to_string(bytes) + " bytes exceeds the file ceiling.");
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
}

}  // namespace pixelon

std::uint64_t SetPixelCeiling(std::uint64_t bytes) {
    return ceiling.exchange(bytes ? bytes : pixelon::DEFAULT_PIXEL_CEILING);
}
