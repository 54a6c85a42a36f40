/*
 * Decodes and encodes run-length PCX images held whole in memory. The reader loads the file in
 * open, where parse checks the header and takes the palette; the read methods then run decode over
 * the same bytes, each giving it a function that says where a plane's row goes. The writer builds
 * header, scan lines and palette in one buffer and writes it in a single call, while colour input
 * is passed on to be reduced to a palette first.
 */
#include "Pixelon/codecs/PcxCodec.h"

#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/LittleEndian.h"

namespace pixelon {

namespace {

constexpr std::size_t PCX_HEADER_SIZE = 128;
constexpr std::size_t PALETTE_SIZE = 768;
constexpr BYTE PALETTE_MARK = 12;

}  // namespace

bool CPcxCodec::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "%d.%d", major, minor);
}

bool CPcxReader::open(const char16_t* path) {
    if (!CCodec::open(path)) return false;
    if (!read_WholeFile(path_, file_) || !parse()) {
        close();
        return false;
    }
    return true;
}

bool CPcxReader::close() {
    file_.clear();
    planes_ = bytesPerLine_ = 0;
    return CCodec::close();
}

// Checks the header before any field is stored for reading; width_, height_ and pixelType_ are set
// only once everything has passed.
bool CPcxReader::parse() {
    if (file_.size() < PCX_HEADER_SIZE) return false;
    const BYTE* h = file_.data();
    const int xmin = u16(h + 4), ymin = u16(h + 6), xmax = u16(h + 8), ymax = u16(h + 10);
    if (h[0] != 10 || h[1] <= 4 || h[2] != 1 || h[3] != 8 || xmin >= xmax || ymin >= ymax) return false;
    planes_ = h[65];
    bytesPerLine_ = u16(h + 66);
    // The bounds are inclusive: 0 to 319 is 320 pixels.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // A scan line shorter than the image would leave pixels unset.
    if ((planes_ != 1 && planes_ != 3) || bytesPerLine_ < width || !fits_Ceiling(width, height, "Pcx"))
        return false;
    if (planes_ == 1) {
        // The palette is found by counting back from the end of the file, so this keeps it from
        // overlapping the header.
        if (file_.size() < PCX_HEADER_SIZE + PALETTE_SIZE) return false;
        DWORD* palette = get_Palette();
        if (!palette) return false;
        const BYTE* p = file_.data() + file_.size() - PALETTE_SIZE;
        for (int i = 0; i < 256; ++i, p += 3)
            palette[i] = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | 0xFF000000;
    }
    width_ = width;
    height_ = height;
    pixelType_ = planes_ == 1 ? PIXEL_UINT8 : PIXEL_RGBA;
    return true;
}

template <class PlaneAt>
bool CPcxReader::decode(PlaneAt plane) {
    std::size_t at = PCX_HEADER_SIZE;
    BYTE value = 0;
    int repeat = 0;  // copies of value still owed by a run
    for (int y = 0; y < height_; ++y)
        for (int p = 0; p < planes_; ++p) {
            BYTE* out = plane(y, p);
            for (int x = 0; x < bytesPerLine_; ++x) {
                // A loop, not a single test, because the byte 192 is a run of zero copies and the
                // next code must then be read. A run may also continue into the next plane or row,
                // since value and repeat outlive the scan line.
                while (!repeat) {
                    if (at >= file_.size()) {
                        log_Error("Pcx", "Truncated PCX file \"" + narrow(path_.c_str()) + "\".");
                        return false;
                    }
                    const BYTE b = file_[at++];
                    if (b < 192) {
                        value = b;
                        repeat = 1;
                    } else if (at < file_.size()) {
                        value = file_[at++];
                        // A code of 195 repeats the next byte three times.
                        repeat = b - 192;
                    } else {
                        // The run has no value byte; the next turn of the loop reports the
                        // truncation.
                        at = file_.size();
                    }
                }
                --repeat;
                // Padding past the image width is consumed to stay in step but not stored.
                if (x < width_) out[x] = value;
            }
        }
    return true;
}

bool CPcxReader::read_Indexed(int width, int height, Rows rows) {
    if (!matches(width, height, rows) || planes_ != 1) return false;
    return decode([&](int y, int) { return rows[y]; });
}

bool CPcxReader::read_Rgba(int width, int height, Rows rows) {
    if (!matches(width, height, rows)) return false;
    if (planes_ == 1) return read_RgbaViaIndexed(width, height, rows);
    if (planes_ != 3) return false;
    // The three planes of a row land side by side in its first 3 × width bytes; each row is then widened
    // to pixels through a copy of them.
    if (!decode([&](int y, int p) { return rows[y] + std::size_t(p) * width; })) return false;
    // Widening in place would destroy planes not yet read: with a width of 4, pixel 1 covers bytes
    // 4 to 7, where the green plane lies.
    std::vector<BYTE> line(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::memcpy(line.data(), rows[y], line.size());
        for (int x = 0; x < width; ++x)
            set_Pixel(
                rows[y], x,
                DWORD(line[x]) | DWORD(line[width + x]) << 8 | DWORD(line[2 * width + x]) << 16 | 0xFF000000);
    }
    return true;
}

bool CPcxReader::read_Typed(int width, int height, int type, Rows rows) {
    if (!rows) return false;
    if (type == PIXEL_UINT8 || type == PIXEL_INT8) return read_Indexed(width, height, rows);
    if (type == PIXEL_RGBA) return read_Rgba(width, height, rows);
    return false;
}

// The bytes 5, 5, 5, 200 become 195, 5, 193, 200.
void encode_PcxLine(const BYTE* line, int length, std::vector<BYTE>& out) {
    for (int x = 0; x < length;) {
        int n = 1;
        // 192 + 63 = 255 is the largest run code that fits a byte.
        while (n < 63 && x + n < length && line[x + n] == line[x])
            ++n;
        // A single byte of 192 or more needs a run code of one, or the reader would take it for a
        // run length.
        if (n > 1 || line[x] >= 192) out.push_back(BYTE(192 + n));
        out.push_back(line[x]);
        x += n;
    }
}

bool CPcxWriter::write_Typed(int width, int height, int type, Rows rows) {
    if (type != PIXEL_RGBA) return write_TypedAsIndexed(width, height, type, rows);
    width_ = width;
    height_ = height;
    pixelType_ = type;
    return write_RgbaQuantized(width, height, rows);
}

bool CPcxWriter::write_Indexed(int width, int height, Rows rows) {
    // Scan lines are an even number of bytes; an odd width carries one byte of padding.
    if (!rows || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return false;
    const DWORD* palette = get_Palette();
    if (!palette) return false;
    // Rounds up to even: 5 becomes 6 and 6 stays 6.
    const int bytesPerLine = (width + 1) & ~1;
    FilePtr file = open_File(path_, "w+b");
    if (!file) return false;
    // Bytes not set below stay zero, including xmin and ymin, which is why the maxima are width -
    // 1 and height - 1.
    std::vector<BYTE> out(PCX_HEADER_SIZE, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put_u16(&out[8], width - 1);
    put_u16(&out[10], height - 1);
    put_u16(&out[12], width);
    put_u16(&out[14], height);
    out[65] = 1;
    put_u16(&out[66], bytesPerLine);
    put_u16(&out[68], 1);
    // Only width bytes are copied per row, so the padding byte stays zero.
    std::vector<BYTE> line(bytesPerLine, 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(line.data(), rows[y], width);
        encode_PcxLine(line.data(), bytesPerLine, out);
    }
    // The palette must be the last 768 bytes of the file, where parse looks for it.
    out.push_back(PALETTE_MARK);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            out.push_back(BYTE(palette[i] >> (8 * k)));
    const bool ok = std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
    // Closing comes first in the expression so that it happens even after a short write.
    return close_Written(file) && ok;
}

}  // namespace pixelon
