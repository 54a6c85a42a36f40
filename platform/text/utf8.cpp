// UTF-16 <-> UTF-8: the conversion every file name and log line goes through.
#include <cstdint>
#include <cstring>

#include "platform/text/append.h"
#include "platform/text/text.h"
#include "platform/text/unicode_units.h"

namespace text {

namespace {

// Writes the units of c at to and returns the place after them.
char16_t* put_Utf16(char16_t* to, char32_t c) {
    if (c < 0x10000) {
        *to++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *to++ = static_cast<char16_t>(0xD800 | (c >> 10));
        *to++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
    return to;
}
}  // namespace

void append_Utf8(std::string& out, std::u16string_view text) {
    // Room for a byte per unit at once, grown only by what a character beyond ASCII needs more, then cut
    // to what was written: most texts are ASCII, copied four units at a time without checking for room.
    const char16_t* units = text.data();
    const std::size_t n = text.size();
    std::size_t at = out.size();
    out.resize(at + n);
    std::size_t i = 0;
    while (i < n) {
        char* to = out.data() + at;
        const std::size_t from = i;
        for (std::uint64_t word; i + 4 <= n; i += 4) {
            std::memcpy(&word, units + i, sizeof word);
            if (word & 0xFF80FF80FF80FF80ull) break;
            for (std::size_t k = 0; k < 4; ++k)
                to[i - from + k] = static_cast<char>(units[i + k]);
        }
        for (; i < n && units[i] < 0x80; ++i)
            to[i - from] = static_cast<char>(units[i]);
        at += i - from;
        if (i == n) break;
        char32_t c = units[i];
        std::size_t taken = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            taken = 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacementUnit;
        }
        const std::size_t bytes = utf8_Size(c);
        // The units left keep their byte each.
        out.resize(out.size() + bytes - taken);
        put_Utf8(out.data() + at, c);
        at += bytes;
        i += taken;
    }
    out.resize(at);
}

std::string to_Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    append_Utf8(out, text);
    return out;
}

std::u16string from_Utf8(std::string_view text) {
    // No character gives more units than it has bytes: the text is written into room for a unit a byte,
    // then cut to what was written.
    std::u16string out(text.size(), u'\0');
    char16_t* to = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        int extra;
        char32_t c;
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            *to++ = kReplacementUnit;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (p[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[j] & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // A malformed sequence costs one replacement for its lead byte; its valid tail is read again.
            *to++ = kReplacementUnit;
            i = ok ? j : std::max(i + 1, j);
            continue;
        }
        to = put_Utf16(to, c);
        i = j;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::size_t length(const char16_t* t) {
    if (!t) return 0;
    std::size_t n = 0;
    while (t[n])
        ++n;
    return n;
}

std::u16string_view view(const char16_t* t) {
    return t ? std::u16string_view(t, length(t)) : std::u16string_view();
}

std::u16string widen(std::string_view ascii) {
    std::u16string out(ascii.size(), u'\0');
    for (std::size_t i = 0; i < ascii.size(); ++i)
        out[i] = static_cast<unsigned char>(ascii[i]);
    return out;
}

}  // namespace text
