/*
 * Decodes the best image of an icon file into 32-bit top-down rows. decode_Icon checks the
 * directory, picks an entry and hands its bytes to the PNG or the bitmap decoder, whichever the
 * bytes call for. Offsets and lengths read from the file are checked against the buffer before
 * they are followed. Both decoders fill a local row block and move it into the result only after
 * success, so a failure leaves the output unchanged.
 */
#include "Pixelon/formats/olepictures/IconFile.h"

#include <cstring>

#include "Pixelon/codecs/PngSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
// Larger than any icon; keeps damaged headers from asking for huge blocks.
constexpr int kMaxSide = 4096;

// Little-endian whatever the host: bytes 00 01 give 256. The caller must make sure the bytes
// exist.
DWORD read_U16(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8;
}
DWORD read_U32(const BYTE* p) {
    return read_U16(p) | read_U16(p + 2) << 16;
}

// One directory entry. The zero area of a default entry loses to every real one, whose area is at
// least 1.
struct Entry {
    std::size_t offset = 0;
    std::size_t length = 0;
    long area = 0;
    DWORD bits = 0;
};

bool is_Png(const BYTE* data, std::size_t size) {
    static constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool decode_Png(const BYTE* data, std::size_t size, IconImage& out) {
    ComPtr<IStream> stream;
    if (FAILED(CreateByteInputStream(stream.GetAddressOf(), data, ULONG(size)))) return false;
    CPngDecoder decoder;
    if (!decoder.begin(stream.Get())) return false;
    RowsHolder rows(new_Rows32(decoder.get_Width(), decoder.get_Height()));
    if (!rows || !decoder.read_Image(rows.get())) return false;
    out.width = decoder.get_Width();
    out.height = decoder.get_Height();
    out.rows.reset(rows.release());
    return true;
}

// Bytes in a row, padded to a multiple of four: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8.
std::size_t row_Stride(int width, DWORD bits) {
    return (std::size_t(width) * bits + 31) / 32 * 4;
}

// The colour of pixel x of a bottom-up row as RGBA with the alpha the row gives (opaque below 32 bits).
DWORD colour_At(const BYTE* row, int x, DWORD bits, const BYTE* palette, std::size_t colours) {
    // Bitmaps store blue first, while the rows here want red in the lowest byte.
    auto from_Bgr = [](const BYTE* p, BYTE alpha) {
        return DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16 | DWORD(alpha) << 24;
    };
    switch (bits) {
        case 32:
            return from_Bgr(row + 4 * x, row[4 * x + 3]);
        case 24:
            return from_Bgr(row + 3 * x, 0xFF);
        default: {
            const int perByte = 8 / int(bits);
            // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 is in byte 1 with
            // shift 8 - 4 * 2 = 0, the low half.
            const int shift = 8 - int(bits) * (x % perByte + 1);
            const std::size_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
            // An index beyond the palette gives opaque black instead of reading past the table.
            return index < colours ? from_Bgr(palette + 4 * index, 0xFF) : 0xFF000000;
        }
    }
}

bool decode_Dib(const BYTE* data, std::size_t size, IconImage& out) {
    if (size < kInfoHeaderSize) return false;
    const DWORD headerSize = read_U32(data);
    const auto width = LONG(read_U32(data + 4));
    // The stored height counts the colour rows and the mask rows together, so 64 means an image 32
    // high.
    const auto doubleHeight = LONG(read_U32(data + 8));
    const DWORD bits = read_U16(data + 14);
    const DWORD compression = read_U32(data + 16);
    const DWORD used = read_U32(data + 32);
    if (headerSize < kInfoHeaderSize || headerSize > size || compression != BI_RGB) return false;
    if (width <= 0 || width > kMaxSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const int height = int(doubleHeight / 2);
    if (height <= 0) return false;

    // A count of zero stands for the full palette, 16 colours at 4 bits. Depths above 8 have no
    // palette here.
    const std::size_t colours = bits <= 8 ? (used ? used : std::size_t(1) << bits) : 0;
    if (colours > 256) return false;
    const std::size_t paletteAt = headerSize;
    // Header, palette, colour rows and mask follow one another. For 32 × 32 at 4 bits with a
    // 40-byte header, the pixels start at 40 + 64 = 104, the mask at 104 + 16 * 32 = 616, and the
    // data ends at 744.
    const std::size_t pixelsAt = paletteAt + 4 * colours;
    const std::size_t stride = row_Stride(int(width), bits);
    const std::size_t maskAt = pixelsAt + stride * std::size_t(height);
    const std::size_t maskStride = row_Stride(int(width), 1);
    // Must come before the mask test, whose unsigned subtraction would wrap if maskAt were past
    // the end.
    if (maskAt > size) return false;
    // A 32-bit image may leave the mask out; the others need it for their transparency.
    const bool hasMask = size - maskAt >= maskStride * std::size_t(height);
    if (!hasMask && bits != 32) return false;

    RowsHolder rows(new_Rows32(int(width), height));
    if (!rows) return false;
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Bitmap rows are stored bottom-up, so output row 0 reads the last stored row.
        const BYTE* source = data + pixelsAt + stride * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const DWORD colour = colour_At(source, x, bits, data + paletteAt, colours);
            // Matters only at 32 bits; lower depths always come back opaque.
            anyAlpha |= (colour >> 24) != 0;
            set_Pixel(rows.get()[y], x, colour);
        }
    }
    // Below 32 bits, and for 32-bit images whose alpha is all zero, the mask marks the transparent pixels.
    if (hasMask && (bits != 32 || !anyAlpha))
        for (int y = 0; y < height; ++y) {
            const BYTE* mask = data + maskAt + maskStride * std::size_t(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                // One bit a pixel, leftmost in the highest bit: pixel 10 is bit 5 of byte 1. A set
                // bit means transparent.
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                // The colour is kept even under a transparent pixel; only its alpha becomes zero.
                const DWORD colour = pixel_At(rows.get()[y], x) & 0x00FFFFFF;
                set_Pixel(rows.get()[y], x, transparent ? colour : colour | 0xFF000000);
            }
        }
    out.width = int(width);
    out.height = height;
    out.rows.reset(rows.release());
    return true;
}

}  // namespace

// Checks just the six leading bytes: a zero word, type 1 for icons, and at least one image. A
// truncated file can still pass, which decode_Icon then catches.
bool is_IconFile(const BYTE* data, std::size_t size) {
    return size >= kDirectorySize && read_U16(data) == 0 && read_U16(data + 2) == 1 && read_U16(data + 4) > 0;
}

bool decode_Icon(const BYTE* data, std::size_t size, IconImage& out) {
    if (!data || !is_IconFile(data, size)) return false;
    const std::size_t count = read_U16(data + 4);
    // Makes sure the whole entry table is present before the loop reads it.
    if (size < kDirectorySize + count * kEntrySize) return false;
    Entry best;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* e = data + kDirectorySize + i * kEntrySize;
        // A side of 256 does not fit in a byte, so the format writes it as 0.
        const long side = e[0] ? e[0] : 256, rows = e[1] ? e[1] : 256;
        const Entry entry{read_U32(e + 12), read_U32(e + 8), side * rows, read_U16(e + 6)};
        // Comparing with size - offset avoids an overflowing sum, and the first test keeps that
        // subtraction from wrapping. One bad entry rejects the file, even if another would have
        // been chosen.
        if (entry.offset >= size || entry.length > size - entry.offset || entry.length == 0) return false;
        // Of two 32 × 32 entries at 8 and 32 bits the areas tie at 1024 and the deeper one wins;
        // on a full tie the earlier stays.
        if (entry.area > best.area || (entry.area == best.area && entry.bits > best.bits)) best = entry;
    }
    const BYTE* image = data + best.offset;
    return is_Png(image, best.length) ? decode_Png(image, best.length, out)
                                      : decode_Dib(image, best.length, out);
}

}  // namespace pixelon
