/*
 * Takes file names apart, compares them, copies them to caller buffers and orders file times.
 * same_NoCase and NoCaseLess share one comparison, so they agree on which names are equal.
 */
#include "Pixelon/base/CacheNames.h"

#include <algorithm>

#include "platform/text/text.h"
#include "platform/win/error.h"

namespace pixelon {

std::u16string_view extension_Of(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    const std::size_t separator = name.find_last_of(u"/\\");
    // A dot before the last separator belongs to a folder: "a.b/c" has no extension, "a.b/c.png"
    // gives "png".
    if (dot == std::u16string_view::npos || (separator != std::u16string_view::npos && dot < separator))
        return {};
    return name.substr(dot + 1);
}

bool same_NoCase(std::u16string_view a, std::u16string_view b) {
    return text::compare_NoCase(a, b) == 0;
}

bool NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
    return text::compare_NoCase(a, b) < 0;
}

HRESULT copy_Name(char16_t* buffer, int* length, std::u16string_view name) {
    if (!buffer || !length) return E_POINTER;
    // The terminator needs a place too, so five characters take a buffer of six. The test for less
    // than 1 comes first because a negative length would turn into a huge size_t.
    if (*length < 1 || name.size() >= std::size_t(*length))
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *length = int(name.size());
    return S_OK;
}

bool is_Earlier(const FILETIME& a, const FILETIME& b) {
    const auto value = [](const FILETIME& t) {
        return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(a) < value(b);
}

}  // namespace pixelon
