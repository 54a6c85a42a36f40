/*
 * Decodes a Targa image held wholly in memory into top-down RGBA rows. open loads the file, and
 * parse checks the header, fills the colour map and leaves at_ on the first pixel byte. read_Rgba
 * then pulls pixels in file order through next_Pixel, which unpacks runs, and read_Raw, which
 * resolves map indexes. They share at_ as the read position, and remaining bytes are checked
 * before a read, so a short file ends in false.
 */
#include "Pixelon/codecs/TgaCodec.h"

#include <algorithm>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/LittleEndian.h"

namespace pixelon {

namespace {

constexpr std::size_t TGA_HEADER_SIZE = 18;
constexpr int RIGHT_TO_LEFT = 0x10, TOP_TO_BOTTOM = 0x20;

// Adding 15, about half of 31, rounds to the nearest value: 16 gives (4080 + 15) / 31 = 132, and
// 31 gives 255.
BYTE scale5(int v) {
    return BYTE((v * 255 + 15) / 31);
}

DWORD rgb(BYTE red, BYTE green, BYTE blue) {
    return DWORD(red) | DWORD(green) << 8 | DWORD(blue) << 16 | 0xFF000000;
}

// Below an ignored top bit the word holds five bits each of red, green and blue. Green straddles
// the bytes: lo 0xE0 and hi 0x03 give 3 << 3 | 7 = 31, which scales to 255.
DWORD from_Word(int lo, int hi) {
    return rgb(scale5(hi >> 2 & 0x1F), scale5((hi & 3) << 3 | lo >> 5), scale5(lo & 0x1F));
}

}  // namespace

bool CTgaReader::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "%d.%d", major, minor);
}

bool CTgaReader::open(const char16_t* path) {
    if (!CCodec::open(path)) return false;
    if (!read_WholeFile(path_, file_) || !parse()) {
        close();
        return false;
    }
    return true;
}

bool CTgaReader::close() {
    file_.clear();
    // A later file may give fewer entries, and those it leaves out must be zero for read_Raw to
    // see them as missing.
    std::fill(std::begin(map_), std::end(map_), 0);
    depth_ = descriptor_ = 0;
    mapped_ = runLength_ = false;
    return CCodec::close();
}

bool CTgaReader::parse() {
    if (file_.size() < TGA_HEADER_SIZE) return false;
    const BYTE* h = file_.data();
    const int type = h[2];
    const int mapOrigin = u16(h + 3), mapLength = u16(h + 5), entryBits = h[7];
    const int width = u16(h + 12), height = u16(h + 14);
    depth_ = h[16];
    descriptor_ = h[17];
    // 1 to 3 raw, 9 to 11 run-length: colour-mapped, true colour, grey. Other types (the Huffman-coded 32
    // and 33 among them) are not read.
    const int kind = type & 7;
    // Bit 3 marks run-length coding, so type 10 passes as 10 & ~8 = 2. Refusing interleave value 3
    // leaves read_Rgba with row steps of 1, 2 or 4.
    if ((type & ~8) < 1 || (type & ~8) > 3 || (descriptor_ >> 6) == 3) return false;
    if (depth_ != 8 && depth_ != 15 && depth_ != 16 && depth_ != 24 && depth_ != 32) return false;
    mapped_ = kind == 1;
    runLength_ = type & 8;
    if ((mapped_ && depth_ > 16) || !fits_Ceiling(width, height, "Tga")) return false;
    // h[0] is the length of the identification field between the header and the colour map.
    at_ = TGA_HEADER_SIZE + h[0];
    if (h[1]) {
        // Every entry is read, so the pixels start after the whole map; only indexes 0 to 255 are kept.
        for (int i = 0; i < mapLength; ++i) {
            DWORD colour;
            if (!read_Entry(entryBits, &colour)) return false;
            if (mapOrigin + i < 256) map_[mapOrigin + i] = colour;
        }
    } else if (mapped_) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixelType_ = depth_ == 8 ? PIXEL_UINT8 : depth_ <= 16 ? PIXEL_UINT16 : PIXEL_RGBA;
    return true;
}

// Whole bytes are consumed: 15 and 16 bits both take two. The fourth byte of a 32-bit entry is
// skipped, and the result is opaque. at_ is compared with the size first because the unsigned
// subtraction would wrap if at_ already lay past the end.
bool CTgaReader::read_Entry(int bits, DWORD* colour) {
    const std::size_t size = std::size_t(bits + 7) / 8;
    if ((bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) || at_ > file_.size() ||
        file_.size() - at_ < size)
        return false;
    const BYTE* b = file_.data() + at_;
    at_ += size;
    if (size == 1)
        *colour = rgb(b[0], b[0], b[0]);
    else if (size == 2)
        *colour = from_Word(b[0], b[1]);
    else
        *colour = rgb(b[2], b[1], b[0]);
    return true;
}

// Stored colours have 255 in their fourth byte, so a zero in map_ can only mean an entry the file
// did not give.
bool CTgaReader::read_Raw(DWORD* pixel) {
    if (!mapped_) return read_Entry(depth_, pixel);
    const std::size_t size = depth_ == 8 ? 1 : 2;
    if (at_ > file_.size() || file_.size() - at_ < size) return false;
    const unsigned index = size == 1 ? file_[at_] : u16(&file_[at_]);
    at_ += size;
    // Indexes the map does not cover read black.
    *pixel = index < 256 && map_[index] ? map_[index] : rgb(0, 0, 0);
    return true;
}

// A packet byte of 0x82 repeats the one colour after it for three pixels; 0x02 announces three
// separate raw pixels. The packet state is kept in members, so a packet may run on past the end of
// a row.
bool CTgaReader::next_Pixel(DWORD* pixel) {
    if (!runLength_) return read_Raw(pixel);
    if (!packetLeft_) {
        if (at_ >= file_.size()) return false;
        const BYTE p = file_[at_++];
        packetRepeats_ = p >= 128;
        packetLeft_ = (p & 0x7F) + 1;
        if (packetRepeats_ && !read_Raw(&repeated_)) return false;
    }
    --packetLeft_;
    if (packetRepeats_) {
        *pixel = repeated_;
        return true;
    }
    return read_Raw(pixel);
}

bool CTgaReader::read_Rgba(int width, int height, Rows rows) {
    if (!matches(width, height, rows) || file_.empty()) return false;
    const std::size_t start = at_;
    // An earlier read that failed may have left a packet unfinished.
    packetLeft_ = 0;
    const int step = 1 << (descriptor_ >> 6);
    const bool topDown = descriptor_ & TOP_TO_BOTTOM, rightToLeft = descriptor_ & RIGHT_TO_LEFT;
    bool ok = true;
    // Follows the stored row order, each pass starting one row further on. With height 5 and step
    // 2, b runs 0, 2, 4, 1, 3, and done ends the loop once every row has had its turn.
    for (int pass = 0, b = 0, done = 0; done < height && ok; ++done) {
        BYTE* row = rows[topDown ? b : height - 1 - b];
        for (int x = 0; x < width && ok; ++x) {
            DWORD pixel;
            ok = next_Pixel(&pixel);
            if (ok) set_Pixel(row, rightToLeft ? width - 1 - x : x, pixel);
        }
        b += step;
        if (b >= height) b = ++pass;
    }
    at_ = start;  // a second read decodes again
    if (!ok) log_Error("Tga", "Truncated Targa file \"" + narrow(path_.c_str()) + "\".");
    return ok;
}

bool CTgaReader::read_Typed(int width, int height, int type, Rows rows) {
    return type == PIXEL_RGBA && read_Rgba(width, height, rows);
}

}  // namespace pixelon
