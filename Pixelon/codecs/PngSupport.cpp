/*
 * Wraps libpng for reading and for writing whole images. For reading, begin attaches a file or
 * stream, start reads the header, checks the size and sets up conversion to four bytes a pixel,
 * and only then may rows be read. Errors in libpng or in the transfer callbacks end in on_Error,
 * which jumps back to the recovery point set by png_Guarded. The guarded lambdas therefore capture
 * just plain pointers and numbers, and results come back through pointers.
 */
#include "Pixelon/codecs/PngSupport.h"

#include <cstring>
#include <string>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/com/stream.h"

namespace pixelon {

namespace {

// libpng requires that this never returns. The log text is a temporary destroyed at the end of its
// statement, so the jump skips no destructor.
void on_Error(png_structp png, png_const_charp message) {
    log_Error("Png", std::string("PNG error: ") + (message ? message : ""));
    png_longjmp(png, 1);
}

void on_Warning(png_structp, png_const_charp message) {
    log_Note("Png", [&] { return std::string("PNG warning: ") + (message ? message : ""); });
}

void read_FromStream(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<IStream*>(png_get_io_ptr(png));
    ULONG read = 0;
    // A stream can report success and still deliver fewer bytes at its end, so the count is
    // compared as well.
    if (FAILED(stream->Read(data, ULONG(length), &read)) || read != length) png_error(png, "Read error");
}

void write_ToStream(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<IStream*>(png_get_io_ptr(png));
    ULONG written = 0;
    if (FAILED(stream->Write(data, ULONG(length), &written)) || written != length)
        png_error(png, "Write error");
}

void write_ToSink(png_structp png, png_bytep data, png_size_t length) {
    if (!static_cast<IPngSink*>(png_get_io_ptr(png))->write(data, length)) png_error(png, "Write error");
}

// Passed instead of null, for which libpng may use its default flush, and that takes the io
// pointer for a FILE.
void flush_Nothing(png_structp) {}

// Owns a write structure for one whole-image write.
struct WriteStructs {
    // Declared before info, whose initializer uses it. The object lives outside the guarded frame,
    // so its destructor runs after an error jump too.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_Error, on_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

CPngDecoder::~CPngDecoder() {
    // Also right when begin was never called or failed early, as libpng accepts null structures
    // here.
    png_destroy_read_struct(&png_, &info_, nullptr);
}

bool CPngDecoder::begin(std::FILE* file) {
    png_byte signature[8];
    if (!file || std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    // png_read_info reads the signature itself and must find it at the start.
    std::rewind(file);
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_Error, on_Warning);
    if (!png_) return false;
    png_init_io(png_, file);
    return start();
}

// Here the signature is left to png_read_info, which raises an error on a wrong one. The stream
// pointer is handed on as it is and must stay valid while rows are read.
bool CPngDecoder::begin(IStream* stream) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_Error, on_Warning);
    if (!png_ || !stream) return false;
    png_set_read_fn(png_, stream, read_FromStream);
    return start();
}

bool CPngDecoder::start() {
    info_ = png_create_info_struct(png_);
    if (!info_) return false;
    png_structp png = png_;
    png_infop info = info_;
    png_uint_32 width = 0, height = 0;
    png_uint_32* w = &width;
    png_uint_32* h = &height;
    if (!png_Guarded(png, [=] {
            png_read_info(png, info);
            *w = png_get_image_width(png, info);
            *h = png_get_image_height(png, info);
        }))
        return false;
    // Checked before the sizes are narrowed to int and before any row is read.
    if (!fits_Ceiling(width, height, "Png")) return false;
    width_ = int(width);
    height_ = int(height);
    int* passes = &passes_;
    return png_Guarded(png,
                       [=] {
                           const int type = png_get_color_type(png, info);
                           const int depth = png_get_bit_depth(png, info);
                           // Turns palette indices into RGB; the next two expand grey below 8 bits
                           // and turn tRNS into an alpha channel.
                           if (type == PNG_COLOR_TYPE_PALETTE && depth <= 8) png_set_expand(png);
                           if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
                           if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
                           // Keeps the high byte of each 16-bit sample.
                           if (depth == 16) png_set_strip_16(png);
                           // Drops a stored alpha channel, so such pixels get the filler 255
                           // below. Alpha made from tRNS remains, since libpng adds the filler
                           // only to pixels without alpha.
                           if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
                           if (depth < 8) png_set_packing(png);
                           // Opaque pixels carry 255 in the fourth byte.
                           png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
                           if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
                               png_set_gray_to_rgb(png);
                           *passes = png_set_interlace_handling(png);
                           // Must follow all the transformations: from here on png_get_rowbytes
                           // counts converted pixels. The comparison after it ensures that a row
                           // takes exactly width × 4 bytes.
                           png_read_update_info(png, info);
                       }) &&
           png_get_rowbytes(png_, info_) == std::size_t(width_) * 4;
}

// Runs through all interlace passes by itself, so rows must cover the full height.
bool CPngDecoder::read_Image(Rows rows) {
    png_structp png = png_;
    return png && png_Guarded(png, [=] { png_read_image(png, rows); });
}

// Reads the next count rows of the current pass. For an interlaced image the caller goes over the
// whole height get_Passes times, with the row contents kept between passes.
bool CPngDecoder::read_Rows(Rows rows, unsigned count) {
    png_structp png = png_;
    return png && png_Guarded(png, [=] { png_read_rows(png, rows, nullptr, count); });
}

bool png_WriteRgb(IPngSink& sink, Rows rows, int width, int height, bool interlaced) {
    WriteStructs s;
    if (!s.info || !rows) return false;
    png_structp png = s.png;
    png_infop info = s.info;
    IPngSink* target = &sink;
    return png_Guarded(png, [=] {
        png_set_write_fn(png, target, write_ToSink, flush_Nothing);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // On writing, a filler makes libpng skip the fourth byte of each pixel; the header already
        // written declares three channels.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_write_image(png, rows);
        png_write_end(png, nullptr);
    });
}

bool png_WriteIndexed(IPngSink& sink, Rows indices, int width, int height, const DWORD* palette,
                      int paletteSize, int transparentIndex, bool interlaced) {
    WriteStructs s;
    if (!s.info || !indices || paletteSize < 1 || paletteSize > 256) return false;
    png_color colours[256];
    // Palette entries hold red in the low byte; their top byte is ignored.
    for (int i = 0; i < paletteSize; ++i)
        colours[i] = {png_byte(palette[i]), png_byte(palette[i] >> 8), png_byte(palette[i] >> 16)};
    png_structp png = s.png;
    png_infop info = s.info;
    IPngSink* target = &sink;
    // Capturing the array itself would copy it into the lambda; it outlives the guarded call
    // anyway.
    png_color* entries = colours;
    return png_Guarded(png, [=] {
        png_set_write_fn(png, target, write_ToSink, flush_Nothing);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Palette and transparency have to be set before png_write_info, which writes their
        // chunks.
        png_set_PLTE(png, info, entries, paletteSize);
        if (transparentIndex >= 0) {
            png_byte alpha[256];
            std::memset(alpha, 255, sizeof alpha);
            alpha[transparentIndex] = 0;
            // A tRNS chunk may be shorter than the palette, and entries past its end count as
            // opaque. Index 0 therefore needs a single byte.
            png_set_tRNS(png, info, alpha, transparentIndex + 1, nullptr);
        }
        png_write_info(png, info);
        png_write_image(png, indices);
        png_write_end(png, nullptr);
    });
}

// The caller owns the returned structure and *info and must destroy both. Its later libpng calls
// need a recovery point of their own. On failure the result and *info are null.
png_structp png_CreateStreamWriter(IStream* stream, png_infop* info) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_Error, on_Warning);
    *info = png ? png_create_info_struct(png) : nullptr;
    if (!*info) {
        png_destroy_write_struct(&png, nullptr);
        return nullptr;
    }
    png_set_write_fn(png, stream, write_ToStream, flush_Nothing);
    return png;
}

const char* png_LinkedVersion() {
    return png_get_libpng_ver(nullptr);
}

}  // namespace pixelon
