/*
 * Holds the state the codecs share and converts between indexed, RGBA and typed rows. The RGBA
 * calls go through the virtual read_Typed and write_Typed, which fail in the base until a derived
 * codec overrides them. A codec that handles only indexed rows can still serve RGBA through
 * read_RgbaViaIndexed and write_RgbaQuantized, with palette_ carrying the colours from one step to
 * the next. open must come before a transfer, since it closes the old image and stores the path.
 */
#include "Pixelon/codecs/CCodec.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/Quantizer.h"
#include "platform/text/text.h"

namespace pixelon {

CCodec::CCodec() {
    GeneralRef general;
    if (general) {
        userName_ = text::view(general->get_UserName());
        loginName_ = text::view(general->get_LoginName());
    }
}

CCodec::~CCodec() = default;

bool CCodec::open(const char16_t* path) {
    // close is virtual, so opening an object a second time also clears what a derived reader kept
    // of its old image.
    if (!path || !close()) return false;
    path_ = path;
    // With the GIF codecs "scan" becomes "scan.gif", while "scan.dat" stays as it is.
    if (path_.find(u'.') == std::u16string::npos) path_ += get_Extension();
    return true;
}

bool CCodec::reopen() {
    return close();
}

bool CCodec::close() {
    // Drops custom colours as well; the next get_Palette starts again from the grey ramp. path_ is
    // kept.
    palette_.reset();
    width_ = height_ = 0;
    pixelType_ = PIXEL_NONE;
    return true;
}

bool CCodec::release() {
    // The object must come from new, and the caller's pointer is dead after this call.
    delete this;
    return true;
}

bool CCodec::get_Version(int* major, int* minor) const {
    if (major) *major = 1;
    if (minor) *minor = 1;
    return true;
}

void CCodec::report_Warning(const char16_t* module, const char16_t* message) {
    log_Note("pixelon",
             [&] { return "TIFF warning in module: " + narrow(module) + ", message: " + narrow(message); });
}

void CCodec::report_Error(const char16_t* module, const char16_t* message) {
    log_Error("pixelon", "TIFF error in module: " + narrow(module) + ", message: " + narrow(message));
}

// The codec does not own the sink, which must outlive its use here. The old one is returned so
// that a caller can put it back.
IRowProgress* CCodec::set_Progress(IRowProgress* sink) {
    IRowProgress* previous = progress_;
    progress_ = sink;
    return previous;
}

DWORD* CCodec::get_Palette() {
    if (!palette_) {
        palette_.reset(new (std::nothrow) DWORD[256]);
        if (!palette_) return nullptr;
        // Each step adds 0x010101, so entry 128 is 0xFF808080. The largest product, 255 *
        // 0xFFFFFF, still fits in 32 bits.
        for (DWORD i = 0; i < 256; ++i)
            palette_[i] = (i * 0xFFFFFF / 255) | 0xFF000000;
    }
    return palette_.get();
}

void CCodec::set_Palette(const DWORD* entries) {
    DWORD* palette = get_Palette();
    if (palette && entries) std::memcpy(palette, entries, sizeof(Palette));
}

bool CCodec::read_Rgba(int width, int height, Rows rows) {
    return read_Typed(width, height, PIXEL_RGBA, rows);
}

bool CCodec::write_Rgba(int width, int height, Rows rows) {
    return write_Typed(width, height, PIXEL_RGBA, rows);
}

bool CCodec::write_IndexedAsRgba(int width, int height, Rows rows) {
    if (!rows) return false;
    const DWORD* palette = get_Palette();
    RowsHolder colour(new_Rows32(width, height));
    if (!palette || !colour) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_Pixel(colour.get()[y], x, palette[rows[y][x]]);
    return write_Rgba(width, height, colour.get());
}

// Each row needs room for four bytes a pixel, although read_Indexed fills only the first width
// bytes.
bool CCodec::read_RgbaViaIndexed(int width, int height, Rows rows) {
    if (!read_Indexed(width, height, rows)) return false;
    // Fetched after read_Indexed because a reader may fill in the palette during that call, as the
    // GIF reader does.
    const DWORD* palette = get_Palette();
    if (!palette) return false;
    // The indices fill the first width bytes of each row; from the last pixel back, nothing is overwritten
    // before it is read.
    for (int y = 0; y < height; ++y)
        for (int x = width - 1; x >= 0; --x)
            set_Pixel(rows[y], x, palette[rows[y][x]]);
    return true;
}

bool CCodec::write_RgbaQuantized(int width, int height, Rows rows) {
    if (!rows || width < 1 || height < 1) return false;
    DWORD* palette = get_Palette();
    RowsHolder indices(new_Rows8(width, height));
    if (!palette || !indices) return false;
    // The palette passed is the codec's own array, so write_Indexed finds the colours chosen here
    // through get_Palette.
    quantize_Colours(rows, width, height, indices.get(), palette);
    return write_Indexed(width, height, indices.get());
}

BYTE scale_ToByte(int type, const BYTE* row, int x) {
    double value = 0, low = 0, high = 1;
    switch (type) {
        case PIXEL_UINT16: {
            // Copied bytewise because a row of BYTE need not be aligned for the wider type.
            std::uint16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            // The division truncates: 65535 gives 255 and 32768 gives 127.
            long scaled = long(v) * 255 / 65535;
            return BYTE(scaled);
        }
        case PIXEL_INT16: {
            std::int16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            long scaled = long(v) * 255 / 32767;
            // Negative samples become 0; 16384 gives 127 and 32767 gives 255.
            return BYTE(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
        }
        case PIXEL_FLOAT: {
            float v;
            std::memcpy(&v, row + 4 * x, 4);
            value = v;
            break;
        }
        case PIXEL_DOUBLE:
            std::memcpy(&value, row + 8 * x, 8);
            break;
        default:
            return 0;
    }
    // Floating-point samples are taken as 0 to 1, so 0.5 becomes 127.5 and is cut to 127.
    double scaled = (value - low) * 255 / (high - low);
    if (!(scaled > 0)) return 0;  // negative results and NaN
    // Clamped before the cast, since converting a double outside the range of BYTE is undefined.
    return scaled >= 255 ? 255 : BYTE(scaled);
}

bool CCodec::write_TypedAsIndexed(int width, int height, int type, Rows rows) {
    if (!rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixelType_ = type;
    switch (type) {
        case PIXEL_UINT8:
        case PIXEL_INT8:
            // The bytes pass through unchanged, so an 8-bit signed -1 is written as index 255.
            return write_Indexed(width, height, rows);
        case PIXEL_RGBA:
            return false;
        case PIXEL_UINT16:
        case PIXEL_INT16:
        case PIXEL_FLOAT:
        case PIXEL_DOUBLE: {
            RowsHolder scaled(new_Rows8(width, height));
            if (!scaled) return false;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    scaled.get()[y][x] = scale_ToByte(type, rows[y], x);
            return write_Indexed(width, height, scaled.get());
        }
        default:
            return false;
    }
}

bool scan_Version(const char16_t* text, const char* format, int* major, int* minor) {
    std::string narrowText = text::to_Utf8(text::view(text));
    int a = 0, b = 0;
    // sscanf returns how many numbers it matched: "v1.0" with "v%d.%d" gives 2, while "v3" gives 1
    // and leaves the minor version 0. No match gives 0 or a negative count, and the result is
    // false.
    int n = std::sscanf(narrowText.c_str(), format, &a, &b);
    if (major) *major = n >= 1 ? a : 0;
    if (minor) *minor = n >= 2 ? b : 0;
    return n >= 1;
}

}  // namespace pixelon
