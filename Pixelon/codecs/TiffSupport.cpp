/*
 * Binds libtiff at run time and wraps what its users share: opening handles, routing messages,
 * writing tags and decoding to RGBA. tiff_Functions fills the function table once, and libtiff()
 * dereferences it unchecked, so code must first get through one of the open functions, which test
 * it. Both open functions build their options with make_Options, which attaches the message
 * handlers and an allocation limit; the stream variant also hands libtiff callbacks that forward
 * to an IStream. tiff_SetPageTags and tiff_SetRgbaTags prepare a page for writing, and
 * tiff_ReadRgba decodes the current directory.
 */
#include "Pixelon/codecs/TiffSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <type_traits>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CCodec.h"
#include "platform/com/stream.h"
#include "platform/text/text.h"
#include "platform/win/systemlibrary.h"

namespace pixelon {

namespace {

// Formats into a 1024-byte buffer; longer messages are cut.
std::u16string format(const char* text, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, text ? text : "", args);
    return text::from_Utf8(buffer);
}

// user comes back as a void pointer and is cast to CCodec*, so exactly a CCodec* must have gone
// in; tiff_OpenPath ensures this by its parameter type. The codec must outlive the handle.
// Returning 1 tells libtiff that the message is handled, which keeps its global handler from
// reporting it again.
int on_Error(TIFF*, void* user, const char* module, const char* text, va_list args) {
    const std::u16string message = format(text, args);
    const std::u16string name = text::from_Utf8(module ? module : "TIFFLIB");
    if (user)
        static_cast<CCodec*>(user)->report_Error(name.c_str(), message.c_str());
    else
        log_Error("pixelon",
                  "TIFF error in module: " + text::to_Utf8(name) + ", message: " + text::to_Utf8(message));
    return 1;
}

// Works as on_Error does, but a message without a codec is logged as a note instead of an error.
int on_Warning(TIFF*, void* user, const char* module, const char* text, va_list args) {
    const std::u16string message = format(text, args);
    const std::u16string name = text::from_Utf8(module ? module : "TIFFLIB");
    if (user)
        static_cast<CCodec*>(user)->report_Warning(name.c_str(), message.c_str());
    else
        log_Note("pixelon", [&] {
            return "TIFF warning in module: " + text::to_Utf8(name) + ", message: " + text::to_Utf8(message);
        });
    return 1;
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { libtiff().TIFFOpenOptionsFree(options); }
};
using Options = std::unique_ptr<TIFFOpenOptions, OptionsFree>;

// Returns an empty holder when the allocation fails, and both open functions then give up. The
// options are needed only during the open call, because libtiff takes the settings over into the
// handle; the holder may free them right afterwards.
Options make_Options(void* user) {
    Options options(libtiff().TIFFOpenOptionsAlloc());
    if (!options) return options;
    libtiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_Error, user);
    libtiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_Warning, user);
    // No single allocation of libtiff may pass the pixel ceiling either.
    const std::uint64_t ceiling = get_Ceiling();
    libtiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(),
                                                  tmsize_t(ceiling > 0x7FFFFFFF ? 0x7FFFFFFF : ceiling));
    return options;
}

IStream* stream_Of(thandle_t handle) {
    return static_cast<IStream*>(handle);
}

// A failed read counts as zero bytes, which libtiff sees as a short read. A stream that delivers
// less than was asked for passes on its true count.
tmsize_t stream_Read(thandle_t handle, void* data, tmsize_t size) {
    ULONG read = 0;
    if (size < 0 || FAILED(stream_Of(handle)->Read(data, ULONG(size), &read))) return 0;
    return tmsize_t(read);
}

tmsize_t stream_Write(thandle_t handle, void* data, tmsize_t size) {
    ULONG written = 0;
    if (size < 0 || FAILED(stream_Of(handle)->Write(data, ULONG(size), &written))) return 0;
    return tmsize_t(written);
}

// toff_t is unsigned, so a backward move arrives as a huge number; the cast to LONGLONG restores
// its sign, and toff_t(-4) becomes -4. Any whence other than SEEK_CUR and SEEK_END counts from the
// start. The result is the new absolute position, or toff_t(-1) on failure.
toff_t stream_Seek(thandle_t handle, toff_t offset, int whence) {
    if (offset == toff_t(-1)) return toff_t(-1);
    LARGE_INTEGER move;
    move.QuadPart = LONGLONG(offset);
    const DWORD origin = whence == SEEK_CUR   ? STREAM_SEEK_CUR
                         : whence == SEEK_END ? STREAM_SEEK_END
                                              : STREAM_SEEK_SET;
    ULARGE_INTEGER position{};
    if (FAILED(stream_Of(handle)->Seek(move, origin, &position))) return toff_t(-1);
    return toff_t(position.QuadPart);
}

// Gives back the reference that tiff_OpenStream took; libtiff calls this from TIFFClose.
int stream_Close(thandle_t handle) {
    if (!handle) return -1;
    stream_Of(handle)->Release();
    return 0;
}

// STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
toff_t stream_Size(thandle_t handle) {
    STATSTG stat{};
    if (FAILED(stream_Of(handle)->Stat(&stat, STATFLAG_NONAME))) return toff_t(-1);
    return toff_t(stat.cbSize.QuadPart);
}

// Returning 0 declines memory mapping, so libtiff reads through stream_Read and stream_Seek
// instead.
int no_Map(thandle_t, void**, toff_t*) {
    return 0;
}
void no_Unmap(thandle_t, void*, toff_t) {}

std::string narrow_Text(const std::u16string& text) {
    return text::to_Utf8(text);
}

}  // namespace

// The initialiser runs once, even with several threads calling, and a failure is remembered too: a
// missing library is not looked for again. Both the library object and the table are static, so
// the pointers stay usable after the lambda returns.
const TiffFunctions* tiff_Functions() {
    static const TiffFunctions* functions = [] {
        static win::CSystemLibrary library("libtiff.so.6");
        static TiffFunctions table;
        bool complete = true;
// Each name from the list serves as table member, pointer type and, through #name, lookup string.
// One failed lookup makes complete false for good, and the whole table is then withheld.
#define PIXELON_TIFF_LOOKUP(name)                                                   \
    table.name = library.function<std::remove_pointer_t<decltype(&::name)>>(#name); \
    complete = complete && table.name;
        PIXELON_TIFF_FUNCTIONS(PIXELON_TIFF_LOOKUP)
#undef PIXELON_TIFF_LOOKUP
        return complete ? &table : nullptr;
    }();
    return functions;
}

TIFF* tiff_OpenPath(const std::u16string& path, const char* mode, CCodec* reporter) {
    if (!tiff_Functions()) return nullptr;
    Options options = make_Options(reporter);
    if (!options) return nullptr;
    return libtiff().TIFFOpenExt(text::to_Utf8(path).c_str(), mode, options.get());
}

TIFF* tiff_OpenStream(IStream* stream, const char* mode) {
    if (!stream || !tiff_Functions()) return nullptr;
    Options options = make_Options(nullptr);
    if (!options) return nullptr;
    // The reference is taken before opening, as the handle will release it through stream_Close.
    // When opening fails libtiff does not call that callback, so the reference is released here.
    stream->AddRef();
    TIFF* tif = libtiff().TIFFClientOpenExt("stream", mode, stream, stream_Read, stream_Write, stream_Seek,
                                            stream_Close, stream_Size, no_Map, no_Unmap, options.get());
    if (!tif) stream->Release();
    return tif;
}

const char* tiff_Software() {
    return "Pixelon image library (c) 1998";
}

// TIFFSetField is variadic, so no prototype converts the arguments; the casts give each value the
// width libtiff expects for its tag. The converted texts are temporaries, which is enough because
// libtiff copies strings.
void tiff_SetPageTags(TIFF* tif, const TiffPage& page) {
    libtiff().TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
    libtiff().TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
    // As many rows per strip as the page has rows puts the whole image into one strip.
    libtiff().TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
    libtiff().TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(page.sampleFormat));
    libtiff().TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(page.bitsPerSample));
    libtiff().TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(page.samplesPerPixel));
    if (!page.documentName.empty())
        libtiff().TIFFSetField(tif, TIFFTAG_DOCUMENTNAME, narrow_Text(page.documentName).c_str());
    libtiff().TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    libtiff().TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_DEFLATE));
    libtiff().TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    libtiff().TIFFSetField(tif, TIFFTAG_SOFTWARE, tiff_Software());
    if (!page.artist.empty()) libtiff().TIFFSetField(tif, TIFFTAG_ARTIST, narrow_Text(page.artist).c_str());
    if (!page.hostComputer.empty())
        libtiff().TIFFSetField(tif, TIFFTAG_HOSTCOMPUTER, narrow_Text(page.hostComputer).c_str());
    // Nineteen characters, as in "2001:02:03 04:05:06", and the terminator fill the buffer
    // exactly.
    char stamp[20] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y:%m:%d %H:%M:%S", &local);
    libtiff().TIFFSetField(tif, TIFFTAG_DATETIME, stamp);
    libtiff().TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, narrow_Text(page.description).c_str());
}

void tiff_SetRgbaTags(TIFF* tif) {
    libtiff().TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    // Of the four samples per pixel one is extra, the alpha; the tag takes the count followed by a
    // pointer to that many values.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    libtiff().TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
}

namespace {

// 8-bit RGB with one unassociated alpha sample in strips: the samples are the pixels already. libtiff's RGBA
// conversion would premultiply them.
bool is_PlainRgba(TIFF* tif) {
    uint16_t samples = 0, bits = 0, photometric = 0, planar = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    libtiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    libtiff().TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    libtiff().TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    libtiff().TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // A page that lacks the photometric tag does not count as plain and goes through the
    // conversion.
    return libtiff().TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_RGB &&
           samples == 4 && bits == 8 && planar == PLANARCONFIG_CONTIG && !libtiff().TIFFIsTiled(tif) &&
           extraCount == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA;
}

}  // namespace

bool tiff_ReadRgba(TIFF* tif, int width, int height, Rows rows) {
    if (!fits_Ceiling(width, height, "Tiff")) return false;
    // The line size must match exactly, because TIFFReadScanline writes a full line whatever the
    // row can hold.
    if (is_PlainRgba(tif) && libtiff().TIFFScanlineSize64(tif) == uint64_t(width) * 4) {
        for (int i = 0; i < height; ++i)
            if (libtiff().TIFFReadScanline(tif, rows[i], uint32_t(i), 0) < 0) return false;
        return true;
    }
    // Widening before the multiplication avoids int overflow: 40000 by 40000 pixels would need
    // 6400000000 bytes.
    auto* raster = static_cast<uint32_t*>(libtiff()._TIFFmalloc(tmsize_t(width) * height * 4));
    if (!raster) return false;
    // Stops at the first error: a damaged page fails instead of delivering what it could.
    const bool ok = libtiff().TIFFReadRGBAImage(tif, uint32_t(width), uint32_t(height), raster, 1) != 0;
    if (ok)
        for (int i = 0; i < height; ++i)
            std::memcpy(rows[height - 1 - i], raster + std::size_t(i) * width, std::size_t(width) * 4);
    // Reached on success and failure alike, so the raster is released in both cases.
    libtiff()._TIFFfree(raster);
    return ok;
}

}  // namespace pixelon
