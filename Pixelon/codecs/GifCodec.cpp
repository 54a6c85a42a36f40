/*
 * Reads the first image of a GIF into memory and writes indexed rows out as a complete GIF. The
 * reader does all its decoding in open: parse fills indices_ and colours_, and read_Indexed later
 * only copies them to the caller's rows and the shared palette. RGBA reads go through read_Indexed
 * and then the palette; RGBA writes are first reduced to 256 colours. The writer builds the whole
 * file in memory before it opens the target.
 */
#include "Pixelon/codecs/GifCodec.h"

#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/GifLzw.h"
#include "Pixelon/codecs/LittleEndian.h"

namespace pixelon {

namespace {

// The bits a pixel keeps in the indexed bitmap of a colour depth.
int bitmap_Bits(int depth) {
    // Depths 5 to 8 give 8 bits, 2 to 4 give 4, and 1 gives 1.
    return depth >= 5 ? 8 : depth < 2 ? 1 : 4;
}

// Skips the sub-blocks from `at` to after the zero-length one; false when the file ends first.
bool skip_SubBlocks(const std::vector<BYTE>& b, std::size_t& at) {
    while (at < b.size()) {
        const BYTE length = b[at++];
        if (length == 0) return true;
        // This may step past the end of the data; the loop condition then stops and the result is
        // false.
        at += length;
    }
    return false;
}

}  // namespace

bool CGifCodec::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "v%d.%d", major, minor);
}

bool CGifReader::open(const char16_t* path) {
    if (!CGifCodec::open(path)) return false;
    std::vector<BYTE> file;
    // A failed parse may have filled some members already, so close resets them all.
    if (!read_WholeFile(path_, file) || !parse(file)) {
        close();
        return false;
    }
    open_ = true;
    return true;
}

bool CGifReader::close() {
    indices_.clear();
    colours_.clear();
    open_ = false;
    return CGifCodec::close();
}

bool CGifReader::parse(const std::vector<BYTE>& b) {
    // 13 bytes are the six-byte signature and the seven-byte screen descriptor, so b[10] below is
    // within the data.
    if (b.size() < 13 || std::memcmp(b.data(), "GIF", 3) != 0 ||
        (std::memcmp(b.data() + 3, "87a", 3) != 0 && std::memcmp(b.data() + 3, "89a", 3) != 0))
        return false;
    const BYTE screenPacked = b[10];
    std::size_t at = 13;
    std::vector<DWORD> global;
    auto read_Table = [&](BYTE packed, std::vector<DWORD>& table) {
        // The low three bits hold the size: 7 gives 1 << 8 = 256 entries, or 768 bytes.
        const std::size_t count = std::size_t(1) << ((packed & 7) + 1);
        if (at + 3 * count > b.size()) return false;
        for (std::size_t i = 0; i < count; ++i, at += 3)
            table.push_back(DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | 0xFF000000);
        return true;
    };
    // Read even when the image brings its own table, because `at` has to move past it.
    if ((screenPacked & 0x80) && !read_Table(screenPacked, global)) return false;
    // Extension blocks are skipped up to the first image; a trailer or the end before it is a failure.
    while (at < b.size() && b[at] != 0x2C) {
        if (b[at] != 0x21 || at + 1 >= b.size()) return false;
        // Steps over the introducer and the label, which leaves `at` on the first sub-block.
        at += 2;
        if (!skip_SubBlocks(b, at)) return false;
    }
    // The ten bytes are the separator, left, top, width, height and flags. Left and top are not
    // used.
    if (at + 10 > b.size()) return false;
    const int width = u16(b, at + 5), height = u16(b, at + 7);
    const BYTE packed = b[at + 9];
    at += 10;
    // Checked before the pixel buffer is allocated, as the sizes come straight from the file.
    if (!fits_Ceiling(width, height, "Gif")) return false;
    colours_.clear();
    if (packed & 0x80) {
        if (!read_Table(packed, colours_)) return false;
    } else if (!global.empty()) {
        colours_ = std::move(global);
    } else {
        // With neither a local nor a global table the image is shown in black and white.
        colours_ = {0xFF000000, 0xFFFFFFFF};
    }
    const int depth = ((packed & 0x80 ? packed : screenPacked) & 7) + 1;
    if (at >= b.size()) return false;
    const int minimumSize = b[at++];
    std::vector<BYTE> decoded(std::size_t(width) * height);
    if (!gif_Decode(b.data(), b.size(), at, minimumSize, decoded.data(), decoded.size())) {
        log_Error("Gif", "Bad or truncated image data in \"" + narrow(path_.c_str()) + "\".");
        return false;
    }
    // A depth of 3 is kept in 4 bits, so the mask is 15 and an index of 18 becomes 2.
    const BYTE mask = BYTE((1 << bitmap_Bits(depth)) - 1);
    indices_.resize(decoded.size());
    // Interlaced lines arrive every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    const bool interlaced = packed & 0x40;
    static constexpr int START[4] = {0, 4, 2, 1}, STEP[4] = {8, 8, 4, 2};
    int pass = 0, line = 0;
    for (int i = 0; i < height; ++i) {
        int target = i;
        if (interlaced) {
            // A loop, because a low image can have empty passes. With height 3 the lines arrive as
            // 0, 2, 1: the second pass would start at 4 and is skipped.
            while (line >= height) {
                ++pass;
                line = START[pass];
            }
            target = line;
            line += STEP[pass];
        }
        BYTE* out = &indices_[std::size_t(target) * width];
        const BYTE* in = &decoded[std::size_t(i) * width];
        for (int x = 0; x < width; ++x)
            out[x] = in[x] & mask;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool CGifReader::read_Indexed(int width, int height, Rows rows) {
    if (!matches(width, height, rows) || !open_) return false;
    DWORD* palette = get_Palette();
    if (!palette) return false;
    // All 256 entries are set, those past the file's table to opaque black, so any index finds a
    // defined colour. This replaces colours given through set_Palette.
    for (int i = 0; i < 256; ++i)
        palette[i] = i < int(colours_.size()) ? colours_[i] : 0xFF000000;
    for (int y = 0; y < height; ++y)
        std::memcpy(rows[y], &indices_[std::size_t(y) * width], width);
    return true;
}

bool CGifReader::read_Typed(int width, int height, int type, Rows rows) {
    if (!rows) return false;
    if (type == PIXEL_UINT8 || type == PIXEL_INT8) return read_Indexed(width, height, rows);
    if (type == PIXEL_RGBA) return read_RgbaViaIndexed(width, height, rows);
    return false;
}

std::vector<BYTE> encode_Gif(const BYTE* const* rows, int width, int height, const DWORD* palette) {
    std::vector<BYTE> out{'G', 'I', 'F', '8', '9', 'a'};
    append_u16(out, width);
    append_u16(out, height);
    // 0xF7 has the 0x80 bit and low bits of 7, which announce a global table of 256 entries; the
    // table must follow these three bytes directly.
    out.insert(out.end(), {0xF7, 0, 49});
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {BYTE(palette[i]), BYTE(palette[i] >> 8), BYTE(palette[i] >> 16)});
    out.push_back(0x2C);
    append_u16(out, 0);
    append_u16(out, 0);
    append_u16(out, width);
    append_u16(out, height);
    // Zero flags mean no local table and lines in plain order.
    out.push_back(0);
    // The minimum code size, which must equal the 8 passed to gif_Encode below.
    out.push_back(8);
    std::vector<BYTE> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[std::size_t(y) * width], rows[y], width);
    gif_Encode(pixels.data(), pixels.size(), 8, out);
    out.push_back(0x3B);
    return out;
}

bool CGifWriter::write_Indexed(int width, int height, Rows rows) {
    // Width and height are stored in 16-bit fields, so 65535 is the largest size that fits.
    if (!rows || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return false;
    width_ = width;
    height_ = height;
    pixelType_ = PIXEL_UINT8;
    const DWORD* palette = get_Palette();
    if (!palette) return false;
    const std::vector<BYTE> bytes = encode_Gif(rows, width, height, palette);
    FilePtr file = open_File(path_, "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // close_Written stands first so that the file is closed even after a short write.
    return close_Written(file) && ok;
}

bool CGifWriter::write_Typed(int width, int height, int type, Rows rows) {
    if (type == PIXEL_RGBA) return write_RgbaQuantized(width, height, rows);
    return write_TypedAsIndexed(width, height, type, rows);
}

}  // namespace pixelon
