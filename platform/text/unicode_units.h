// Units the text conversions share: the replacement for what cannot be converted, iconv's name of the
// machine's own UTF-16 and a code point's UTF-8 bytes.
#pragma once

#include <bit>
#include <cstddef>

namespace text {

inline constexpr char16_t kReplacementUnit = 0xFFFD;
inline constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The number of UTF-8 bytes of a code point beyond ASCII: 2 to 4.
constexpr std::size_t utf8_Size(char32_t c) {
    return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the utf8_Size(c) bytes of a code point beyond ASCII.
template <class Byte>
void put_Utf8(Byte* to, char32_t c) {
    const std::size_t size = utf8_Size(c);
    if (size == 2) {
        to[0] = static_cast<Byte>(0xC0 | (c >> 6));
    } else if (size == 3) {
        to[0] = static_cast<Byte>(0xE0 | (c >> 12));
        to[1] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
    } else {
        to[0] = static_cast<Byte>(0xF0 | (c >> 18));
        to[1] = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
        to[2] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
    }
    to[size - 1] = static_cast<Byte>(0x80 | (c & 0x3F));
}

}  // namespace text
