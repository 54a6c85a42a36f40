// The preview file: magic, the image file's stamp, the image's width and height, a 32-bit bitmap header and
// the thumbnail's rows, bottom row first (blue, green, red and a fourth byte a pixel), then 4 bytes of
// padding.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

namespace images {

inline constexpr DWORD PREVIEW_MAGIC = 0x50523232;  // "22RP"
inline constexpr LONG THUMBNAIL_SIDE = 128;

struct PreviewStart {
    DWORD magic;
    DWORD stamp;
    LONG width;
    LONG height;
    BITMAPINFOHEADER header;
};
inline constexpr std::size_t PREVIEW_HEADER_OFFSET = offsetof(PreviewStart, header);
inline constexpr std::size_t PREVIEW_PIXELS_OFFSET = sizeof(PreviewStart);
inline constexpr std::size_t PREVIEW_PADDING = 4;

// The start of a buffer that holds at least PREVIEW_PIXELS_OFFSET bytes.
PreviewStart read_PreviewStart(const BYTE* bytes);
// True when the bytes are a preview for the stamp whose thumbnail, of sides 1 to 128, lies wholly inside
// them.
bool check_Preview(const BYTE* bytes, std::size_t size, DWORD stamp);
// The thumbnail's rows in storage order (bottom row first) inside a checked preview.
std::unique_ptr<BYTE*[]> index_PreviewRows(BYTE* preview);

}  // namespace images
