/*
 * Converts GUIDs to and from text, compares COM objects by identity and makes random GUIDs. The
 * text functions share one parser and one formatter, and the OLE32 spellings add the brace
 * requirement and the null checks on top.
 */
#include "platform/com/guid.h"

#include <sys/random.h>

#include <cstdio>

#include "platform/com/ComPtr.h"
#include "platform/com/memory.h"

namespace com {

std::optional<GUID> parse_Guid(std::u16string_view text) {
    return detail::parse_guid<char16_t>(text);
}
std::optional<GUID> parse_Guid(std::string_view text) {
    return detail::parse_guid<char>(text);
}

std::string to_String(REFGUID g) {
    char buffer[40];
    // The text takes 38 characters and the terminator, 39 of the 40 bytes.
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                  g.Data4[6], g.Data4[7]);
    return buffer;
}

std::u16string to_U16String(REFGUID guid) {
    std::string narrow = to_String(guid);
    return std::u16string(narrow.begin(), narrow.end());
}

// Compares the IUnknown pointers both objects answer, because two interfaces of one object may
// have different addresses. Two nulls are the same; a failed query counts as different.
bool is_SameObject(IUnknown* a, IUnknown* b) noexcept {
    if (!a || !b) return a == b;
    ComPtr<IUnknown> ua, ub;
    if (FAILED(a->QueryInterface(IID_IUnknown, &ua))) return false;
    if (FAILED(b->QueryInterface(IID_IUnknown, &ub))) return false;
    return ua.Get() == ub.Get();
}

IUnknown* identity_Of(IUnknown* object) noexcept {
    if (!object) return nullptr;
    ComPtr<IUnknown> unknown;
    if (FAILED(object->QueryInterface(IID_IUnknown, &unknown))) return nullptr;
    // The local ComPtr drops its reference on return, so the caller gets a borrowed pointer that
    // is good only while the object is kept alive elsewhere.
    return unknown.Get();
}

}  // namespace com

namespace {
std::u16string_view view_Of(LPCOLESTR text) {
    if (!text) return {};
    return std::u16string_view(text);
}
}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out) {
    if (!out) return E_INVALIDARG;
    auto g = com::parse_Guid(view_Of(text));
    // The parser also takes the 36-character form without braces, so the brace is tested here.
    // Null text is caught before text[0] is read.
    if (!g || !text || text[0] != u'{') {
        *out = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    *out = *g;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* out) {
    if (!out) return E_INVALIDARG;
    auto g = com::parse_Guid(view_Of(text));
    if (!g || !text || text[0] != u'{') {
        *out = GUID_NULL;
        return E_INVALIDARG;
    }
    *out = *g;
    return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR out, int max) {
    std::u16string text = com::to_U16String(guid);
    // A max of 38 returns 0 and writes nothing, since the terminator needs the 39th unit.
    if (!out || max < static_cast<int>(text.size()) + 1) return 0;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<int>(text.size()) + 1;
}

// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* out) {
    if (!out) return E_INVALIDARG;
    std::uint8_t bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked for, so the loop continues from where it
        // stopped.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) return E_FAIL;
        got += static_cast<std::size_t>(n);
    }
    // The high four bits hold the version: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits hold the variant, binary 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    out->Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                 (std::uint32_t(bytes[2]) << 8) | bytes[3];
    out->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::copy(bytes + 8, bytes + 16, out->Data4);
    return S_OK;
}
