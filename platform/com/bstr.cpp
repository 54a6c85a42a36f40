/*
 * Allocates, measures, replaces and frees length-prefixed texts, and gives them an owning wrapper.
 * New blocks come from one allocation helper that writes the prefix and terminator; the length and
 * free functions step back from the text pointer to reach what it wrote. The flat functions report
 * failure as null or FALSE, while the wrapper's constructors and copy assignment turn it into a
 * thrown E_OUTOFMEMORY.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/text/text.h"

namespace {

// The block starts 8 bytes before the text so the text stays 8-byte aligned; the byte length fills the
// 4 bytes right before the text.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kTerminator = sizeof(OLECHAR);

// Undoes the offset added by allocate, so it is valid only for a pointer allocate returned, not
// for one into the middle of a text.
std::byte* block_Of(BSTR text) {
    return reinterpret_cast<std::byte*>(text) - kHeader;
}

std::uint32_t byte_Length(BSTR text) {
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<std::byte*>(text) - sizeof bytes, sizeof bytes);
    return bytes;
}

// Two units "ab" give bytes = 4 and a block of 8 + 4 + 2 = 14 bytes: 0 to 3 are zero, 4 to 7 hold
// the length 4, 8 to 11 the text, 12 and 13 the terminator.
BSTR allocate(const void* data, std::size_t bytes) {
    // Keeps the length within its 32-bit prefix and the sum below from wrapping where size_t has
    // 32 bits.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - kHeader - kTerminator) return nullptr;
    auto* block = static_cast<std::byte*>(std::malloc(kHeader + bytes + kTerminator));
    if (!block) return nullptr;
    const auto length = static_cast<std::uint32_t>(bytes);
    std::memset(block, 0, kHeader - sizeof length);
    std::memcpy(block + kHeader - sizeof length, &length, sizeof length);
    std::byte* text = block + kHeader;
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    std::memset(text + bytes, 0, kTerminator);
    return reinterpret_cast<BSTR>(text);
}

INT reallocate(BSTR* target, const void* data, std::size_t bytes) {
    if (!target) return FALSE;
    // The new text may lie inside the old one: copy first, free after.
    BSTR fresh = allocate(data, bytes);
    if (!fresh) return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return allocate(text, text::length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    return allocate(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR data, UINT length) {
    return allocate(data, length);
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    // A null text gives a null BSTR, as SysAllocString does.
    if (target && !text) {
        SysFreeString(*target);
        *target = nullptr;
        return TRUE;
    }
    return reallocate(target, text, text::length(text) * sizeof(OLECHAR));
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
    return reallocate(target, text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

void SysFreeString(BSTR text) {
    if (text) std::free(block_Of(text));
}

UINT SysStringLen(BSTR text) {
    // An odd byte count rounds down: 5 bytes read as 2 units.
    return text ? byte_Length(text) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR text) {
    return text ? byte_Length(text) : 0;
}

namespace com {

namespace {
BSTR duplicate(BSTR text) {
    if (!text) return nullptr;
    // Copying by byte count keeps embedded NULs and an odd last byte, which a copy up to the first
    // NUL would lose.
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
    if (!copy) throw E_OUTOFMEMORY;
    return copy;
}
}  // namespace

Bstr::Bstr(const OLECHAR* text) {
    if (!text) return;
    text_ = SysAllocString(text);
    if (!text_) throw E_OUTOFMEMORY;
}

Bstr::Bstr(std::u16string_view text) {
    if (text.size() > std::numeric_limits<UINT>::max()) throw E_OUTOFMEMORY;
    // An empty view gives an allocated text of length zero, not a null one.
    text_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!text_) throw E_OUTOFMEMORY;
}

Bstr::Bstr(const Bstr& other) : text_(duplicate(other.text_)) {}

Bstr& Bstr::operator=(const Bstr& other) {
    if (this != &other) {
        // This may throw, so it runs before the free; on failure the object still has its old
        // text.
        BSTR copy = duplicate(other.text_);
        SysFreeString(text_);
        text_ = copy;
    }
    return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
    // Without this test a self-move would free the text and then keep the dangling pointer.
    if (this != &other) {
        SysFreeString(text_);
        text_ = std::exchange(other.text_, nullptr);
    }
    return *this;
}

Bstr Bstr::attach(BSTR text) noexcept {
    Bstr out;
    out.text_ = text;
    return out;
}

HRESULT Bstr::CopyTo(BSTR* out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null text copies as null with S_OK, so callers must judge failure by the result and not by
    // the pointer.
    if (!text_) return S_OK;
    *out = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text_), SysStringByteLen(text_));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace com
