/*
 * Checks a preview held in memory against a stamp and finds its pixel rows behind the 56-byte
 * start. index_PreviewRows tests nothing itself, so check_Preview must have accepted the buffer
 * first.
 */
#include "TavCore/record/images/PreviewFormat.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the preview file is read and written in place");
static_assert(images::PREVIEW_PIXELS_OFFSET == 56 && images::PREVIEW_HEADER_OFFSET == 16);

namespace images {

PreviewStart read_PreviewStart(const BYTE* bytes) {
    PreviewStart start{};
    std::memcpy(&start, bytes, sizeof start);
    return start;
}

bool check_Preview(const BYTE* bytes, std::size_t size, DWORD stamp) {
    if (!bytes || size < PREVIEW_PIXELS_OFFSET) return false;
    const PreviewStart start = read_PreviewStart(bytes);
    const LONG width = start.header.biWidth, height = start.header.biHeight;
    // The sides are tested before the product, so a negative side never becomes a huge size. A 128
    // by 128 thumbnail needs 56 + 4 * 16384 = 65592 bytes; the padding is not demanded.
    return start.magic == PREVIEW_MAGIC && start.stamp == stamp && width >= 1 && width <= THUMBNAIL_SIDE &&
           height >= 1 && height <= THUMBNAIL_SIDE &&
           size >= PREVIEW_PIXELS_OFFSET + 4 * std::size_t(width) * std::size_t(height);
}

std::unique_ptr<BYTE* []> index_PreviewRows(BYTE* preview) {
    const BITMAPINFOHEADER header = read_PreviewStart(preview).header;
    // The pointers lead into the preview, which must outlive the array. With a width of 100, row 2
    // starts at byte 56 + 2 * 100 * 4 = 856.
    auto rows = std::make_unique<BYTE*[]>(std::size_t(header.biHeight));
    for (LONG i = 0; i < header.biHeight; ++i)
        rows[std::size_t(i)] =
            preview + PREVIEW_PIXELS_OFFSET + std::size_t(i) * std::size_t(header.biWidth) * 4;
    return rows;
}

}  // namespace images
