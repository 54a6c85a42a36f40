// String tables: LoadStringW with Windows' buffer rules.
#include <algorithm>

#include "platform/com/hresult.h"
#include "platform/resources/registry.h"
#include "platform/win/error.h"

namespace res {

std::optional<std::u16string_view> find_String(HMODULE module, UINT id) {
    std::u16string_view text;
    // A miss stores find_Text's code as the last error, so callers can tell an unknown module from
    // an unknown id.
    if (LONG error = detail::find_Text(module, id, text)) {
        SetLastError(error);
        return std::nullopt;
    }
    return text;
}

}  // namespace res

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto text = res::find_String(module, id);
    if (bufferMax == 0) {
        // The caller passed the address of a pointer.
        *reinterpret_cast<const WCHAR**>(buffer) = text ? text->data() : nullptr;
        return text ? static_cast<int>(text->size()) : 0;
    }
    // bufferMax is at least 1 here, so the subtraction cannot wrap. For a text of 31 units and a
    // bufferMax of 31, min(31, 30) copies 30 units and the terminator goes to index 30.
    std::size_t count = text ? std::min(text->size(), static_cast<std::size_t>(bufferMax - 1)) : 0;
    if (count) std::copy_n(text->data(), count, buffer);
    buffer[count] = u'\0';
    return static_cast<int>(count);
}
