/*
 * Reads and writes TIFF pages through one libtiff handle, in a mode fixed at construction. When
 * reading, open counts the directories and select_Page caches one page's layout in members that
 * the read methods check; a successful read then moves on to the next page. When writing, the
 * write methods go through write_Page, which sets the tags, sends the rows and finishes the
 * directory. A currentPage_ of -1 means that nothing can be read until select_Page succeeds.
 */
#include "Pixelon/codecs/TiffCodec.h"

#include <cstring>

#include "Pixelon/base/PixelCeiling.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// sampleFormat holds the TIFF tag's values: 1 unsigned, 2 signed, 3 floating point. bytes counts
// one sample, not one pixel.
struct TypeLayout {
    int sampleFormat;
    int bytes;
};
// Indexed by pixel type; RGBA is written as four unsigned 8-bit samples.
constexpr TypeLayout LAYOUTS[] = {{1, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2},
                                  {1, 4}, {2, 4}, {3, 4}, {3, 8}, {1, 1}};

}  // namespace

// The search stops at PIXEL_DOUBLE, so unsigned 8-bit samples resolve to the single-value type and
// not to RGBA, whose layout has the same numbers. Format 3 with 32 bits matches {3, 4}, index 7.
int tiff_PixelType(int sampleFormat, int bitsPerSample) {
    for (int type = 0; type <= PIXEL_DOUBLE; ++type)
        if (LAYOUTS[type].sampleFormat == sampleFormat && LAYOUTS[type].bytes * 8 == bitsPerSample)
            return type;
    return PIXEL_NONE;
}

int tiff_TypeBytes(int type) {
    return type >= 0 && type <= PIXEL_RGBA ? LAYOUTS[type].bytes : 0;
}

// The handle is closed while the CCodec part still exists, because libtiff may report messages to
// it while closing.
CTiffCodec::~CTiffCodec() {
    close();
}

// The text is built on the first call and kept for the life of the process, so the returned
// pointer stays valid.
const char16_t* CTiffCodec::get_VersionText() const {
    static const std::u16string text =
        text::from_Utf8(tiff_Functions() ? tiff_Functions()->TIFFGetVersion() : "");
    return text.c_str();
}

bool CTiffCodec::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "LIBTIFF, Version %d.%d", major, minor);
}

bool CTiffCodec::open(const char16_t* path) {
    if (!CCodec::open(path)) return false;
    tif_.reset(tiff_OpenPath(path_, writing_ ? "w" : "r", this));
    if (!tif_) {
        CCodec::close();
        return false;
    }
    if (writing_) {
        currentPage_ = 0;
        return true;
    }
    // Opening for reading has already loaded the first directory, so the count starts at 1: in a
    // file of three pages the loop succeeds twice. The walk leaves the handle on the last
    // directory, and select_Page(0) takes it back.
    pageCount_ = 1;
    while (libtiff().TIFFReadDirectory(tif_.get()))
        ++pageCount_;
    return select_Page(0);
}

bool CTiffCodec::close() {
    tif_.reset();
    pageCount_ = 0;
    currentPage_ = -1;
    return CCodec::close();
}

bool CTiffCodec::select_Page(int n) {
    // Cleared first, so that every failure below leaves no current page.
    currentPage_ = -1;
    if (writing_ || !tif_ || n < 0 || n >= pageCount_ || !libtiff().TIFFSetDirectory(tif_.get(), tdir_t(n)))
        return false;
    uint32_t width = 0, height = 0;
    // For absent tags TIFFGetFieldDefaulted supplies the TIFF defaults. A page without
    // BitsPerSample therefore counts as 1 bit, which matches no pixel type and can be read only
    // through read_Rgba.
    uint16_t sampleFormat = SAMPLEFORMAT_UINT, bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
    libtiff().TIFFGetField(tif_.get(), TIFFTAG_IMAGEWIDTH, &width);
    libtiff().TIFFGetField(tif_.get(), TIFFTAG_IMAGELENGTH, &height);
    libtiff().TIFFGetFieldDefaulted(tif_.get(), TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    libtiff().TIFFGetFieldDefaulted(tif_.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    libtiff().TIFFGetFieldDefaulted(tif_.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    libtiff().TIFFGetFieldDefaulted(tif_.get(), TIFFTAG_PLANARCONFIG, &planar);
    // The sizes are kept as int, which larger values would turn negative.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    width_ = int(width);
    height_ = int(height);
    pixelType_ = tiff_PixelType(sampleFormat, bits);
    samplesPerPixel_ = samples;
    tiled_ = libtiff().TIFFIsTiled(tif_.get());
    separatePlanes_ = planar == PLANARCONFIG_SEPARATE;
    currentPage_ = n;
    return true;
}

// The size test keeps TIFFReadScanline within a caller's row: a 16-bit page 100 pixels wide may
// need at most 200 bytes per line.
bool CTiffCodec::is_RawReadable() const {
    return samplesPerPixel_ == 1 && !tiled_ && !separatePlanes_ &&
           libtiff().TIFFScanlineSize64(tif_.get()) <= uint64_t(width_) * tiff_TypeBytes(pixelType_);
}

// Delivers samples as stored, without conversion, so type must equal the page's own type; only
// RGBA requests are converted, by read_Rgba.
bool CTiffCodec::read_Typed(int width, int height, int type, Rows rows) {
    if (type == PIXEL_RGBA) return read_Rgba(width, height, rows);
    if (writing_ || !tif_ || currentPage_ < 0 || !matches(width, height, rows) || type != pixelType_ ||
        type == PIXEL_NONE || !is_RawReadable() || !fits_Ceiling(width, height, "Tiff"))
        return false;
    for (int i = 0; i < height; ++i) {
        if (libtiff().TIFFReadScanline(tif_.get(), rows[i], uint32_t(i), 0) < 0) return false;
        report_Progress(i + 1, height);
    }
    // Past the last page this fails and leaves currentPage_ at -1, so the next read returns false.
    // The result is ignored because the rows of this page are already delivered.
    select_Page(currentPage_ + 1);
    return true;
}

bool CTiffCodec::read_Rgba(int width, int height, Rows rows) {
    if (writing_ || !tif_ || currentPage_ < 0 || !matches(width, height, rows)) return false;
    const bool ok = tiff_ReadRgba(tif_.get(), width, height, rows);
    if (ok) report_Progress(height, height);
    // Moves on even when decoding failed, unlike read_Typed, which stays on the page if a scanline
    // fails.
    select_Page(currentPage_ + 1);
    return ok;
}

bool CTiffCodec::read_Indexed(int width, int height, Rows rows) {
    // The map belongs to the page being read: it is taken before the read moves to the next page. Only 8-bit
    // pages are read, and their maps have 256 entries.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    const bool hasMap = tif_ && pixelType_ == PIXEL_UINT8 &&
                        libtiff().TIFFGetField(tif_.get(), TIFFTAG_COLORMAP, &red, &green, &blue) && red &&
                        green && blue;
    DWORD entries[256];
    if (hasMap)
        for (int k = 0; k < 256; ++k)
            entries[k] =
                DWORD(red[k] >> 8) | DWORD(green[k] >> 8) << 8 | DWORD(blue[k] >> 8) << 16 | 0xFF000000;
    // The palette is replaced only after the rows have arrived, so a failed read does not install
    // the page's map.
    if (!read_Typed(width, height, PIXEL_UINT8, rows)) return false;
    if (hasMap) set_Palette(entries);
    return true;
}

// type indexes LAYOUTS unchecked, so callers must pass a valid pixel type; write_Typed filters its
// argument for this reason. Palette pages need a palette set beforehand, otherwise the write fails
// before any row is sent.
bool CTiffCodec::write_Page(int width, int height, int type, Rows rows, int photometric) {
    if (!writing_ || !tif_ || !rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixelType_ = type;
    TiffPage page;
    page.width = width;
    page.height = height;
    page.sampleFormat = LAYOUTS[type].sampleFormat;
    page.bitsPerSample = LAYOUTS[type].bytes * 8;
    page.samplesPerPixel = type == PIXEL_RGBA ? 4 : 1;
    page.documentName = path_;
    page.artist = userName_;
    page.hostComputer = loginName_;
    page.description = description_;
    TIFF* tif = tif_.get();
    // The tags must come before the first scanline, since libtiff refuses to change the layout
    // once image data is being written.
    tiff_SetPageTags(tif, page);
    if (type == PIXEL_RGBA) tiff_SetRgbaTags(tif);
    if (photometric == PHOTOMETRIC_PALETTE) {
        const DWORD* palette = get_Palette();
        if (!palette) return false;
        uint16_t red[256], green[256], blue[256];
        // value × 257: the high byte reads back as the value.
        for (int i = 0; i < 256; ++i) {
            red[i] = uint16_t((palette[i] & 0xFF) * 257);
            green[i] = uint16_t((palette[i] >> 8 & 0xFF) * 257);
            blue[i] = uint16_t((palette[i] >> 16 & 0xFF) * 257);
        }
        libtiff().TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_PALETTE));
        libtiff().TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
    }
    for (int i = 0; i < height; ++i) {
        if (libtiff().TIFFWriteScanline(tif, rows[i], uint32_t(i), 0) < 0) return false;
        report_Progress(i + 1, height);
    }
    // Finishes this page and starts an empty directory, so the next write adds another page.
    if (!libtiff().TIFFWriteDirectory(tif)) return false;
    // While writing, currentPage_ is the index of the page to be written next: 1 after the first
    // page.
    currentPage_ = ++pageCount_;
    return true;
}

bool CTiffCodec::write_Rgba(int width, int height, Rows rows) {
    return write_Page(width, height, PIXEL_RGBA, rows, PHOTOMETRIC_RGB);
}

bool CTiffCodec::write_Typed(int width, int height, int type, Rows rows) {
    if (type == PIXEL_RGBA) return write_Rgba(width, height, rows);
    if (type <= PIXEL_NONE || type > PIXEL_DOUBLE) return false;
    return write_Page(width, height, type, rows, -1);
}

bool CTiffCodec::write_Indexed(int width, int height, Rows rows) {
    return write_Page(width, height, PIXEL_UINT8, rows, PHOTOMETRIC_PALETTE);
}

}  // namespace pixelon
