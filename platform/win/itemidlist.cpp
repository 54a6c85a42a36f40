// Item identifier lists of the file-system namespace: one record for each path segment.
#include <cstring>

#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"

namespace {

// The size field at the start of a record counts itself, and the same two bytes set to zero end a
// list.
constexpr std::size_t kHeader = sizeof(USHORT);

// Copied with memcpy because a record can start at an address that is not aligned for a USHORT.
USHORT size_At(const BYTE* record) {
    USHORT cb;
    std::memcpy(&cb, record, sizeof cb);
    return cb;
}

}  // namespace

namespace win {

// Measures first, then allocates once and fills. {"usr"} becomes a record of 2 + 6 = 8 bytes and
// two zero bytes, 10 in all. The caller owns the result and frees it with ILFree.
PIDLIST_RELATIVE make_ItemIdList(const std::vector<std::u16string>& segments) {
    std::size_t total = kHeader;
    for (const auto& segment : segments) {
        std::size_t cb = kHeader + segment.size() * sizeof(char16_t);
        // An empty segment would give a bare header, which split_ItemIdList refuses; a size above
        // 0xFFFF does not fit the USHORT, so 32766 characters are the limit.
        if (segment.empty() || cb > 0xFFFF) return nullptr;
        total += cb;
    }
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(total));
    if (!bytes) return nullptr;
    BYTE* at = bytes;
    for (const auto& segment : segments) {
        auto cb = static_cast<USHORT>(kHeader + segment.size() * sizeof(char16_t));
        std::memcpy(at, &cb, kHeader);
        std::memcpy(at + kHeader, segment.data(), segment.size() * sizeof(char16_t));
        at += cb;
    }
    // Readers walk from size to size and stop only at this zero.
    std::memset(at, 0, kHeader);
    return reinterpret_cast<PIDLIST_RELATIVE>(bytes);
}

// Gives nullopt for null or a foreign record, but an empty vector for a list that holds just the
// terminator.
std::optional<std::vector<std::u16string>> split_ItemIdList(PCUIDLIST_RELATIVE item) {
    if (!item) return std::nullopt;
    std::vector<std::u16string> segments;
    const auto* at = reinterpret_cast<const BYTE*>(item);
    for (USHORT cb = size_At(at); cb != 0; at += cb, cb = size_At(at)) {
        // Records of other namespaces are not ours to read.
        if (cb <= kHeader || (cb - kHeader) % sizeof(char16_t) != 0) return std::nullopt;
        std::u16string segment((cb - kHeader) / sizeof(char16_t), u'\0');
        std::memcpy(segment.data(), at + kHeader, cb - kHeader);
        // A separator inside a segment would turn into two path segments when joined, and a null
        // character would cut the path short.
        if (segment.find_first_of(u"/\\", 0, 2) != std::u16string::npos ||
            segment.find(u'\0') != std::u16string::npos)
            return std::nullopt;
        segments.push_back(std::move(segment));
    }
    return segments;
}

}  // namespace win

HRESULT SHGetMalloc(IMalloc** out) {
    return CoGetMalloc(1, out);
}

// "/usr/lib" gives the segments "usr" and "lib"; the root gives none and so a list of the
// terminator alone, which SHGetPathFromIDListW turns back into "/".
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) {
    if (!path || !*path || !PathFileExistsW(path)) return nullptr;
    std::u16string full = win::get_FullPath(path);
    std::vector<std::u16string> segments;
    std::size_t start = 0;
    while (start < full.size()) {
        std::size_t end = full.find(u'/', start);
        if (end == std::u16string::npos) end = full.size();
        if (end > start) segments.push_back(full.substr(start, end - start));
        start = end + 1;
    }
    return win::make_ItemIdList(segments);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path) {
    if (!path) return FALSE;
    // Failures after this point leave an empty string. The buffer must hold MAX_PATH characters.
    path[0] = 0;
    auto segments = win::split_ItemIdList(item);
    if (!segments) return FALSE;
    std::u16string full;
    for (const auto& segment : *segments)
        full += u"/" + segment;
    if (full.empty()) full = u"/";
    // Equal is already too long, since the terminator needs a place.
    if (full.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    std::memcpy(path, full.c_str(), (full.size() + 1) * sizeof(char16_t));
    return TRUE;
}

UINT ILGetSize(PCUIDLIST_RELATIVE item) {
    if (!item) return 0;
    const auto* at = reinterpret_cast<const BYTE*>(item);
    UINT total = kHeader;
    for (USHORT cb = size_At(at); cb != 0; at += cb, cb = size_At(at))
        total += cb;
    return total;
}

PIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE item) {
    UINT size = ILGetSize(item);
    if (size == 0) return nullptr;
    void* copy = CoTaskMemAlloc(size);
    if (copy) std::memcpy(copy, item, size);
    return static_cast<PIDLIST_RELATIVE>(copy);
}

void ILFree(PIDLIST_RELATIVE item) {
    CoTaskMemFree(item);
}
