/*
 * Reads and writes JPEG files through libjpeg, with each reader or writer keeping its library
 * object, error state and file together in a heap State that exists only between open and close.
 * Calls into libjpeg that can fail run inside jpeg_Guarded, so a fatal library error comes back as
 * false from the method that made the call. The reader parses the header in open and decodes in
 * read_Rgba; the writer only prepares its output in open and sets size, colour and quality in
 * compress. Both move pixels one scan line at a time through a packed buffer, reporting progress
 * after each row.
 */
#include "Pixelon/codecs/JpegCodec.h"

#include <vector>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/JpegSupport.h"

namespace pixelon {

const char16_t* CJpegCodec::get_Notice() const {
    return u"This software is based in part on the work of the Independent JPEG Group.";
}

const char16_t* CJpegCodec::get_VersionText() const {
    return jpeg_VersionText();
}

bool CJpegCodec::get_Version(int* major, int* minor) const {
    // The text begins with "6b", which offers one number to scan, so minor is set to zero here.
    scan_Version(get_VersionText(), "%d", major, nullptr);
    if (minor) *minor = 0;
    return true;
}

// The destructor body runs before the members are destroyed, so libjpeg is torn down while its
// error manager and file still exist.
struct CJpegReader::State {
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    FilePtr file;
    // Set once libjpeg has initialised info; destroying the object before that would work on a
    // structure the library never set up.
    bool created = false;
    ~State() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

CJpegReader::CJpegReader() = default;

CJpegReader::~CJpegReader() {
    close();
}

bool CJpegReader::open(const char16_t* path) {
    if (!CJpegCodec::open(path)) return false;
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.file = open_File(path_, "rb");
    if (!s.file) {
        close();
        return false;
    }
    // Must come before the create call, which already reports its own failures through this
    // manager.
    s.info.err = init_JpegErrors(s.errors);
    // Plain pointers are captured by value, so the guarded call owns nothing that a longjmp would
    // leave without its destructor.
    jpeg_decompress_struct* info = &s.info;
    std::FILE* file = s.file.get();
    bool* created = &s.created;
    const bool ok = jpeg_Guarded(s.errors, [=] {
        jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
        *created = true;
        jpeg_stdio_src(info, file);
        jpeg_read_header(info, TRUE);
        // jpeg_read_header picks a default output colour space, so the choice has to follow it.
        // Greyscale files are then expanded to three components too.
        info->out_color_space = JCS_RGB;
    });
    if (!ok || !fits_Ceiling(s.info.image_width, s.info.image_height, "Jpeg")) {
        close();
        return false;
    }
    width_ = int(s.info.image_width);
    height_ = int(s.info.image_height);
    return true;
}

bool CJpegReader::close() {
    state_.reset();
    return CJpegCodec::close();
}

// Works once per open: finishing resets the decompressor, and starting it again would need a new
// header read.
bool CJpegReader::read_Rgba(int width, int height, Rows rows) {
    if (!matches(width, height, rows) || !state_) return false;
    jpeg_decompress_struct* info = &state_->info;
    // Allocated outside the guarded call so that a fatal error, which jumps out of that call,
    // still lets the vector be freed here.
    std::vector<BYTE> line(std::size_t(width) * 3);
    BYTE* buffer = line.data();
    IRowProgress* progress = progress_;
    // The guarded call also counts as successful when it returns early, so completion is tracked
    // separately.
    bool finished = false;
    bool* done = &finished;
    const bool ok = jpeg_Guarded(state_->errors, [=] {
        jpeg_start_decompress(info);
        // The line buffer holds exactly 3 × width bytes; any other output shape would overrun it
        // or be misread.
        if (info->output_components != 3 || int(info->output_width) != width) return;
        while (info->output_scanline < info->output_height) {
            JSAMPROW row = buffer;
            if (jpeg_read_scanlines(info, &row, 1) != 1) return;
            // The counter has already moved past the row just read: after the first read it is 1
            // and the row is rows[0].
            BYTE* out = rows[info->output_scanline - 1];
            for (int x = 0; x < width; ++x) {
                out[4 * x] = buffer[3 * x];
                out[4 * x + 1] = buffer[3 * x + 1];
                out[4 * x + 2] = buffer[3 * x + 2];
                out[4 * x + 3] = 255;
            }
            if (progress) progress->on_Rows(int(info->output_scanline), int(info->output_height));
        }
        jpeg_finish_decompress(info);
        *done = true;
    });
    // A file that ends early may have filled rows, yet it is still reported as a failure.
    return ok && finished && !state_->errors.truncated;
}

bool CJpegReader::read_Typed(int width, int height, int type, Rows rows) {
    return type == PIXEL_RGBA && read_Rgba(width, height, rows);
}

struct CJpegWriter::State {
    JpegErrors errors{};
    jpeg_compress_struct info{};
    FilePtr file;
    bool created = false;
    ~State() {
        if (created) jpeg_destroy_compress(&info);
    }
};

CJpegWriter::CJpegWriter() = default;

CJpegWriter::~CJpegWriter() {
    close();
}

bool CJpegWriter::open(const char16_t* path) {
    if (!CJpegCodec::open(path)) return false;
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.file = open_File(path_, "wb");
    if (!s.file) {
        close();
        return false;
    }
    s.info.err = init_JpegErrors(s.errors);
    jpeg_compress_struct* info = &s.info;
    std::FILE* file = s.file.get();
    bool* created = &s.created;
    if (!jpeg_Guarded(s.errors, [=] {
            jpeg_CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
            *created = true;
            jpeg_stdio_dest(info, file);
        })) {
        close();
        return false;
    }
    return true;
}

bool CJpegWriter::close() {
    state_.reset();
    return CJpegCodec::close();
}

// Needs a successful open first. Size and colour layout are handed to libjpeg here because open
// does not know them yet.
bool CJpegWriter::compress(int width, int height, bool grey, Rows rows) {
    if (!state_ || !rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    jpeg_compress_struct* info = &state_->info;
    const int components = grey ? 1 : 3;
    std::vector<BYTE> line(std::size_t(width) * components);
    BYTE* buffer = line.data();
    IRowProgress* progress = progress_;
    const int quality = quality_;
    const bool ok = jpeg_Guarded(state_->errors, [=] {
        info->image_width = JDIMENSION(width);
        info->image_height = JDIMENSION(height);
        info->input_components = components;
        info->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; they also reset the
        // quantisation tables, so the quality must follow.
        jpeg_set_defaults(info);
        jpeg_set_quality(info, quality, TRUE);
        jpeg_start_compress(info, TRUE);
        for (int y = 0; y < height; ++y) {
            const BYTE* in = rows[y];
            if (grey) {
                for (int x = 0; x < width; ++x)
                    buffer[x] = in[x];
            } else {
                // The fourth byte of each pixel is dropped: pixel 2 goes from bytes 8 to 10 of the
                // row to bytes 6 to 8 of the buffer.
                for (int x = 0; x < width; ++x) {
                    buffer[3 * x] = in[4 * x];
                    buffer[3 * x + 1] = in[4 * x + 1];
                    buffer[3 * x + 2] = in[4 * x + 2];
                }
            }
            JSAMPROW row = buffer;
            jpeg_write_scanlines(info, &row, 1);
            if (progress) progress->on_Rows(y + 1, height);
        }
        jpeg_finish_compress(info);
    });
    // Buffered bytes may fail to reach the disk only when flushed, so success is decided after the
    // flush and a check for earlier stream errors.
    return ok && std::fflush(state_->file.get()) == 0 && !std::ferror(state_->file.get());
}

bool CJpegWriter::write_Rgba(int width, int height, Rows rows) {
    pixelType_ = PIXEL_RGBA;
    return compress(width, height, false, rows);
}

bool CJpegWriter::write_Typed(int width, int height, int type, Rows rows) {
    // Both 8-bit types go out as greyscale with their bytes unchanged.
    if (type == PIXEL_UINT8 || type == PIXEL_INT8) {
        pixelType_ = type;
        return compress(width, height, true, rows);
    }
    return type == PIXEL_RGBA && write_Rgba(width, height, rows);
}

bool CJpegWriter::write_Indexed(int width, int height, Rows rows) {
    return write_IndexedAsRgba(width, height, rows);
}

}  // namespace pixelon
