// Units the text conversions share: the replacement for what cannot be converted and iconv's name of the
// machine's own UTF-16.
#pragma once

#include <bit>

namespace text {

inline constexpr char16_t kReplacementUnit = 0xFFFD;
inline constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

}  // namespace text
