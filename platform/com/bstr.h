// BSTR: length-prefixed UTF-16 texts owned by the system allocator.
//
// Memory layout as on Windows: a 32-bit byte length stands just before the first unit, and a 16-bit
// terminator follows the last byte. A BSTR may hold embedded NULs; a null BSTR reads as an empty text.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/hresult.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
// `length` units; when text is null the units are zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes (an odd count is allowed); when data is null the bytes are zero.
BSTR SysAllocStringByteLen(LPCSTR data, UINT length);
// Replace *target with a new copy; TRUE on success (the old text stays on failure). The new text may point
// into the old one.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace com {

// Owns one BSTR. Copies duplicate the text; failed allocations throw E_OUTOFMEMORY.
class Bstr {
public:
    Bstr() noexcept = default;
    Bstr(std::nullptr_t) noexcept {}
    Bstr(const OLECHAR* text);
    Bstr(std::u16string_view text);
    Bstr(const Bstr& other);
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    ~Bstr() { SysFreeString(text_); }

    Bstr& operator=(const Bstr& other);
    Bstr& operator=(Bstr&& other) noexcept;

    // Takes ownership of a BSTR the caller allocated.
    static Bstr attach(BSTR text) noexcept;
    // Gives up ownership.
    [[nodiscard]] BSTR Detach() noexcept { return std::exchange(text_, nullptr); }
    void Reset() noexcept { SysFreeString(std::exchange(text_, nullptr)); }
    // Frees the text and returns the slot for an out parameter.
    BSTR* ReleaseAndGetAddressOf() noexcept {
        Reset();
        return &text_;
    }
    // A new BSTR copy for an out parameter; E_POINTER for null, E_OUTOFMEMORY when it cannot be made.
    HRESULT CopyTo(BSTR* out) const noexcept;

    BSTR Get() const noexcept { return text_; }
    operator BSTR() const noexcept { return text_; }
    UINT Length() const noexcept { return SysStringLen(text_); }
    bool empty() const noexcept { return Length() == 0; }
    std::u16string_view view() const noexcept { return {text_ ? text_ : u"", Length()}; }
    std::u16string str() const { return std::u16string(view()); }

private:
    BSTR text_ = nullptr;
};

}  // namespace com
