// GUIDs: the 16-byte identifiers of interfaces and classes, with the "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// text form. Literals are parsed at compile time, so a malformed IID in the code does not build.
#pragma once

#include <compare>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/hresult.h"

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
inline bool IsEqualIID(REFIID a, REFIID b) {
    return a == b;
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return a == b;
}

namespace com {

namespace detail {
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces. Any other shape fails.
template <class Char>
constexpr std::optional<GUID> parse_guid(std::basic_string_view<Char> text) {
    if (text.size() == 38) {
        if (text.front() != Char('{') || text.back() != Char('}')) return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    for (std::size_t dash : {8u, 13u, 18u, 23u})
        if (text[dash] != Char('-')) return std::nullopt;
    std::uint8_t bytes[16]{};
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
        auto c1 = text[pos], c2 = text[pos + 1];
        if (c1 > 0x7F || c2 > 0x7F) return std::nullopt;
        int hi = hex_digit(static_cast<char>(c1)), lo = hex_digit(static_cast<char>(c2));
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    GUID g{};
    g.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
              (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}
}  // namespace detail

// A GUID from a literal at compile time: make_guid("06CA5CBD-A449-4648-AAE7-47BB2810AC82").
consteval GUID make_guid(const char* text) {
    std::size_t n = 0;
    while (text[n])
        ++n;
    auto g = detail::parse_guid<char>(std::string_view(text, n));
    if (!g) throw "malformed GUID literal";  // not a constant expression: stops the build
    return *g;
}

std::optional<GUID> parse_Guid(std::u16string_view text);
std::optional<GUID> parse_Guid(std::string_view text);

// "{06CA5CBD-A449-4648-AAE7-47BB2810AC82}" (upper case, with braces).
std::u16string to_U16String(REFGUID guid);
std::string to_String(REFGUID guid);

}  // namespace com

// The OLE32 spellings over the functions above.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
HRESULT IIDFromString(LPCOLESTR text, IID* out);
// Writes the braced form (39 units with the terminator); returns the units written or 0 when max is too
// small.
int StringFromGUID2(REFGUID guid, LPOLESTR out, int max);
HRESULT CoCreateGuid(GUID* out);

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept {
        std::uint64_t a, b;
        std::memcpy(&a, &g, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
        return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};
