// The bytes behind metafile handles: whole files read and written, and copies into callers' buffers.
// Private to platform_gdi.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/types.h"
#include "platform/win/wholefile.h"

namespace gdi::detail {

// The whole file; none (with the last error set) when it does not open, cannot be read or is above the
// layer's whole-file limit (ERROR_FILE_TOO_LARGE).
inline std::optional<std::vector<BYTE>> read_Metafile(std::u16string_view path) {
    std::vector<BYTE> bytes;
    if (!win::read_WholeFile(path, bytes)) return std::nullopt;
    return bytes;
}

inline bool write_Metafile(std::u16string_view path, const std::vector<BYTE>& bytes) {
    std::ofstream out(win::to_NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline UINT clamp_Size(size_t size) {
    return static_cast<UINT>(std::min<size_t>(size, 0xFFFFFFFFu));
}

// With a null buffer the size; else the bytes when they fit, 0 when not.
inline UINT copy_Bits(const std::vector<BYTE>& bytes, UINT size, void* data) {
    if (!data) return clamp_Size(bytes.size());
    if (size < bytes.size()) return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return clamp_Size(bytes.size());
}

}  // namespace gdi::detail
