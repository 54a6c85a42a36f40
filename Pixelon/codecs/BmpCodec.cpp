/*
 * Reads bitmaps from a buffer holding the whole file and writes 24-bit ones line by line. On open,
 * parse checks the header, fills the palette and either makes sure that all pixel lines are
 * present or decodes RLE8 into rle_. The read methods then fetch lines through line_From_Top,
 * which hides line order and storage, and colour reads swap blue and red. They do not measure the
 * buffer again, so they depend on a successful open.
 */
#include "Pixelon/codecs/BmpCodec.h"

#include <bit>
#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/LittleEndian.h"

namespace pixelon {

namespace {

constexpr DWORD BMP_RGB = 0, BMP_RLE8 = 1, BMP_BITFIELDS = 3, BMP_ALPHABITFIELDS = 6;

// The value of one mask's field scaled to 0..255.
BYTE masked(DWORD pixel, DWORD mask) {
    // Without this test an empty mask would give a shift of 32 and a division by 0. For mask
    // 0x7C00 the shift is 10 and top is 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const DWORD field = (pixel & mask) >> shift;
    const DWORD top = mask >> shift;
    return BYTE(field * 255 / top);
}

}  // namespace

bool CBmpCodec::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "%d.%d", major, minor);
}

bool CBmpReader::open(const char16_t* path) {
    if (!CCodec::open(path)) return false;
    // A failure from here on goes through close, so the bytes of a rejected file are not kept.
    if (!read_WholeFile(path_, file_) || !parse()) {
        close();
        return false;
    }
    return true;
}

bool CBmpReader::close() {
    file_.clear();
    rle_.clear();
    bitsPerPixel_ = 0;
    return CCodec::close();
}

bool CBmpReader::parse() {
    const auto& b = file_;
    // 26 bytes are the file header of 14 and the smallest info header of 12, so the fixed reads of
    // that branch need no further test.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const DWORD offset = u32(b, 10);
    const DWORD headerSize = u32(b, 14);
    LONG width, height;
    DWORD compression = BMP_RGB, coloursUsed = 0;
    std::size_t tableAt = 14 + std::size_t(headerSize);
    int entrySize = 4;
    // The 12-byte header has 16-bit sides, and its palette entries are 3 bytes long instead of 4.
    if (headerSize == 12) {
        width = u16(b, 18);
        height = std::int16_t(u16(b, 20));
        bitsPerPixel_ = u16(b, 24);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && b.size() >= 14 + std::size_t(headerSize)) {
        width = LONG(u32(b, 18));
        height = LONG(u32(b, 22));
        bitsPerPixel_ = u16(b, 28);
        compression = u32(b, 30);
        coloursUsed = u32(b, 46);
        if (compression == BMP_BITFIELDS || compression == BMP_ALPHABITFIELDS) {
            const int count = compression == BMP_ALPHABITFIELDS ? 4 : 3;
            // Masks start at offset 54: after an info header, inside the larger ones.
            const std::size_t masksAt = 54;
            if (b.size() < masksAt + 16) return false;
            // The fourth mask ends at offset 70, which is also the end of a 56-byte header. With a
            // shorter header and only three masks, those bytes are not a mask; it is set to 0 and
            // the pixels are read as opaque.
            for (int i = 0; i < 4; ++i)
                masks_[i] = i < count || headerSize >= 56 ? u32(b, masksAt + 4 * i) : 0;
            if (headerSize == 40) tableAt += 4 * count;
            bitFields_ = true;
        }
    } else {
        return false;
    }
    // This value has no positive counterpart in 32 bits, so the negation below would overflow.
    if (height == LONG(0x80000000)) return false;
    // A negative height marks lines stored from the top down.
    topDown_ = height < 0;
    if (topDown_) height = -height;
    const bool supported =
        (compression == BMP_RGB && (bitsPerPixel_ == 1 || bitsPerPixel_ == 4 || bitsPerPixel_ == 8 ||
                                    bitsPerPixel_ == 16 || bitsPerPixel_ == 24 || bitsPerPixel_ == 32)) ||
        (compression == BMP_RLE8 && bitsPerPixel_ == 8 && !topDown_) ||
        (bitFields_ && (bitsPerPixel_ == 16 || bitsPerPixel_ == 32));
    if (!supported || !fits_Ceiling(width, height, "Bmp")) return false;
    width_ = width;
    height_ = height;
    // Lines are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 *
    // 4 = 16 bytes.
    stride_ = (std::size_t(width) * bitsPerPixel_ + 31) / 32 * 4;
    pixelOffset_ = offset;

    if (bitsPerPixel_ <= 8) {
        // A colour count of 0 or above 256 means the full table of the depth, such as 16 entries
        // for 4 bits.
        const DWORD count = coloursUsed && coloursUsed <= 256 ? coloursUsed : DWORD(1) << bitsPerPixel_;
        DWORD* palette = get_Palette();
        if (!palette || tableAt + std::size_t(count) * entrySize > b.size()) return false;
        for (DWORD i = 0; i < count; ++i) {
            const std::size_t at = tableAt + std::size_t(i) * entrySize;
            // The file stores blue, green, red; the palette has red in its lowest byte and full
            // alpha. The bytes FF 80 00 become 0xFFFF8000.
            palette[i] = DWORD(b[at + 2]) | DWORD(b[at + 1]) << 8 | DWORD(b[at]) << 16 | 0xFF000000;
        }
    }
    // Compressed lines have no fixed length, so the stride test below does not apply; the decoder
    // checks its own bounds.
    if (compression == BMP_RLE8) return decode_Rle8();
    // The first test keeps the subtraction from wrapping, and dividing avoids an overflowing
    // product. The stride is at least 4, as fits_Ceiling has refused a width below 1.
    if (pixelOffset_ > b.size() || (b.size() - pixelOffset_) / stride_ < std::size_t(height_)) {
        log_Error("Bmp", "Truncated bitmap \"" + narrow(path_.c_str()) + "\".");
        return false;
    }
    return true;
}

// RLE8: runs and absolute blocks, escapes for end of line, end of bitmap and delta. Pixels that fall outside
// the bitmap (runs padded to the stride, deltas past the edge) are dropped; data that ends before the end of
// the bitmap is a failure.
bool CBmpReader::decode_Rle8() {
    const auto& b = file_;
    const std::size_t w = width_, h = height_;
    // Pixels that the data skips by a delta or an early line end keep index 0.
    rle_.assign(w * h, 0);
    std::size_t x = 0, y = 0, at = pixelOffset_;
    auto put = [&](BYTE value) {
        if (x < w && y < h) rle_[y * w + x] = value;
        // x advances for dropped pixels too and does not wrap; only an end-of-line escape or a
        // delta changes y.
        ++x;
    };
    while (at + 1 < b.size()) {
        const BYTE count = b[at], value = b[at + 1];
        at += 2;
        if (count) {
            for (int i = 0; i < count; ++i)
                put(value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // This is the one successful way out, whether or not all lines were filled.
            return true;
        } else if (value == 2) {
            if (at + 1 >= b.size()) break;
            x += b[at];
            y += b[at + 1];
            at += 2;
        } else {
            if (at + value > b.size()) break;
            for (int i = 0; i < value; ++i)
                put(b[at + i]);
            // Absolute blocks are padded to an even length: 3 values take 4 bytes, 4 values take
            // 4.
            at += (value + 1) & ~std::size_t(1);
        }
    }
    log_Error("Bmp", "Truncated RLE8 bitmap \"" + narrow(path_.c_str()) + "\".");
    return false;
}

const BYTE* CBmpReader::line_From_Top(int y) const {
    const int stored = topDown_ ? y : height_ - 1 - y;
    // Decoded RLE8 lines are packed at width_ bytes, whereas lines in the file are stride_ bytes
    // apart.
    if (!rle_.empty()) return &rle_[std::size_t(stored) * width_];
    return &file_[pixelOffset_ + std::size_t(stored) * stride_];
}

bool CBmpReader::read_Indexed(int width, int height, Rows rows) {
    if (!matches(width, height, rows) || bitsPerPixel_ != 8) return false;
    // Only width bytes are copied, which leaves the padding of the stored line behind.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows[y], line_From_Top(y), width);
    return true;
}

bool CBmpReader::read_Rgba(int width, int height, Rows rows) {
    if (!matches(width, height, rows)) return false;
    if (bitsPerPixel_ == 8) return read_RgbaViaIndexed(width, height, rows);
    if (bitsPerPixel_ == 24 && !bitFields_) {
        for (int y = 0; y < height; ++y) {
            const BYTE* in = line_From_Top(y);
            BYTE* out = rows[y];
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
        return true;
    }
    // Files of 1, 4 or 16 bits per pixel can be opened, but their colour read ends here.
    if (bitsPerPixel_ != 32) return false;
    // Plain 32-bit lines keep their fourth byte, unless every fourth byte is 0: that file has no alpha.
    bool anyAlpha = bitFields_ && masks_[3];
    // The whole image is searched before any pixel is written, since one non-zero fourth byte
    // decides the alpha of all of them. The search stops at the first one found.
    if (!bitFields_)
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = line_From_Top(y)[4 * x + 3] != 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = line_From_Top(y);
        BYTE* out = rows[y];
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            if (bitFields_) {
                // The pixel is put together byte by byte, lowest first, so the masks apply
                // whatever the byte order of the machine.
                const DWORD p = DWORD(in[0]) | DWORD(in[1]) << 8 | DWORD(in[2]) << 16 | DWORD(in[3]) << 24;
                out[0] = masked(p, masks_[0]);
                out[1] = masked(p, masks_[1]);
                out[2] = masked(p, masks_[2]);
                out[3] = anyAlpha ? masked(p, masks_[3]) : 255;
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = anyAlpha ? in[3] : 255;
            }
        }
    }
    return true;
}

bool CBmpReader::read_Typed(int width, int height, int type, Rows rows) {
    if (!rows) return false;
    if (type == PIXEL_UINT8 || type == PIXEL_INT8) return read_Indexed(width, height, rows);
    if (type == PIXEL_RGBA) return read_Rgba(width, height, rows);
    return false;
}

// Drops the alpha of the RGBA rows, as the written pixels have three bytes.
bool CBmpWriter::write_Rgba(int width, int height, Rows rows) {
    if (!rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixelType_ = PIXEL_RGBA;
    // Rounds the line up to a multiple of 4: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
    const std::uint64_t stride = (3 * std::uint64_t(width) + 3) & ~std::uint64_t(3);
    const std::uint64_t imageSize = stride * std::uint64_t(height);
    // The size field in the header has 32 bits. The test comes before the file is opened, so an
    // image too large leaves an existing file untouched.
    if (imageSize + 54 > 0xFFFFFFFF) return false;
    FilePtr file = open_File(path_, "wb");
    if (!file) return false;
    // The header fields not set below stay 0, among them the compression, where 0 stands for
    // uncompressed pixels.
    BYTE header[54] = {'B', 'M'};
    put_u32(header + 2, DWORD(imageSize + 54));
    put_u32(header + 10, 54);
    put_u32(header + 14, 40);
    put_u32(header + 18, DWORD(width));
    put_u32(header + 22, DWORD(height));
    put_u16(header + 26, 1);
    put_u16(header + 28, 24);
    put_u32(header + 34, DWORD(imageSize));
    bool ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header;
    std::vector<BYTE> line(stride, 0);
    // The positive height in the header promises bottom-up lines, so the last row goes first. The
    // padding at the end of line is never written to and stays 0.
    for (int y = height - 1; y >= 0 && ok; --y) {
        const BYTE* in = rows[y];
        for (int x = 0; x < width; ++x) {
            line[3 * x] = in[4 * x + 2];
            line[3 * x + 1] = in[4 * x + 1];
            line[3 * x + 2] = in[4 * x];
        }
        ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    // close_Written stands first so that it runs even after a failed write.
    return close_Written(file) && ok;
}

}  // namespace pixelon
