// Fuzz target: any bytes as a text/uri-list from another program. Every path taken is absolute and survives
// a round trip through a list of our own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/dropfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> paths =
        win::parse_UriList(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::u16string& path : paths)
        if (path.empty() || path.front() != u'/' || path.find(u'\0') != std::u16string::npos) std::abort();
    if (!paths.empty() && win::parse_UriList(win::make_UriList(paths)) != paths) std::abort();
    return 0;
}
