/*
 * Converts an untrusted-length bitmap block into a new four-byte image. image_FromDib checks the
 * header, colour table and row sizes against the block before it creates the image, then
 * convert_Row handles one stored row at a time without checks of its own. The caller receives the
 * image and must destroy it or pass it on.
 */
#include "Pixelon/services/acquire/DibPixels.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "platform/gdi/gdi_types.h"

namespace pixelon {

namespace {

void set_Pixel(BYTE* out, BYTE red, BYTE green, BYTE blue, BYTE fourth) {
    out[0] = red;
    out[1] = green;
    out[2] = blue;
    out[3] = fourth;
}

// One stored row into one image row; false for a bit count that is not converted.
bool convert_Row(const BYTE* in, BYTE* out, int width, int bitCount, const RGBQUAD* table,
                 std::size_t entries) {
    for (int x = 0; x < width; ++x, out += 4) {
        switch (bitCount) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            case 1: {
                // The table is ignored: a set bit is white.
                BYTE level = (in[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
                set_Pixel(out, level, level, level, 0);
                break;
            }
            case 8: {
                // The table may hold fewer than 256 entries; an index past its end gives black.
                std::size_t index = in[x];
                RGBQUAD entry = index < entries ? table[index] : RGBQUAD{};
                set_Pixel(out, entry.rgbRed, entry.rgbGreen, entry.rgbBlue, 0);
                break;
            }
            case 24:
                set_Pixel(out, in[x * 3 + 2], in[x * 3 + 1], in[x * 3], 0);
                break;
            case 32:
                set_Pixel(out, in[x * 4 + 2], in[x * 4 + 1], in[x * 4], in[x * 4 + 3]);
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

CRgbImg* image_FromDib(const BYTE* block, std::size_t size) {
    BITMAPINFOHEADER header;
    if (!block || size < sizeof header) return nullptr;
    std::memcpy(&header, block, sizeof header);
    // The lowest 32-bit height is refused because its absolute value does not fit the int passed
    // to create.
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    const long long width = header.biWidth;
    const long long height = std::llabs(header.biHeight);
    const int bitCount = header.biBitCount;
    std::size_t entries = header.biClrUsed;
    // A zero count means a full table: 2 entries for 1 bit, 256 for 8 bits.
    if (entries == 0 && bitCount <= 8) entries = std::size_t{1} << bitCount;
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which gives 32 bytes.
    const long long stride = (width * bitCount + 31) / 32 * 4;
    const std::size_t tableBytes = entries * sizeof(RGBQUAD);
    // Every stored row must lie inside the block.
    if (entries > (size - header.biSize) / sizeof(RGBQUAD)) return nullptr;
    const std::size_t rowsAt = header.biSize + tableBytes;
    // Dividing the remaining bytes avoids a product that could overflow; a bit count of 0 gives
    // stride 0 and must not reach the division.
    if (stride > 0 && height > static_cast<long long>((size - rowsAt) / static_cast<std::size_t>(stride)))
        return nullptr;

    CRgbImg* image = NewRgbImg();
    if (!image) return nullptr;
    if (!image->create(static_cast<int>(width), static_cast<int>(height))) {
        image->destroy();
        return nullptr;
    }
    std::vector<RGBQUAD> table(entries);
    if (tableBytes) std::memcpy(table.data(), block + header.biSize, tableBytes);
    Rows rows = image->get_Rows();
    const BYTE* in = block + rowsAt;
    for (long long y = height - 1; y >= 0; --y, in += stride) {
        if (!convert_Row(in, rows[y], static_cast<int>(width), bitCount, table.data(), entries)) break;
    }
    return image;
}

}  // namespace pixelon
