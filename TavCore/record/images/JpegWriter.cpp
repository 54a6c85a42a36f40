#include "TavCore/record/images/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/record/images/CImage.h"
#include "platform/win/file.h"
#include "platform/win/safefile.h"

namespace {

// libjpeg's own handler ends the process on a fatal error: this one jumps back to the encoder.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

void on_Error(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    TAV_LOG_ERROR(core::get_Logger(), "JPEG writing failed, reason: " << text);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->recovery, 1);
}

void on_Message(j_common_ptr) {}

// Where a source row and its colours lie: previews are bottom-up with blue first, decoded frames top-down
// with red first.
struct Layout {
    bool bottomUp;
    int red;
    int blue;
};

constexpr Layout kDeviceLayout{true, 2, 0};
constexpr Layout kFrameLayout{false, 0, 2};

// Encodes the rows into the open file. Nothing here needs unwinding: a fatal error leaves by longjmp.
bool encode(FILE* file, const BYTE* const* rows, LONG width, LONG height, Layout layout, JSAMPLE* line) {
    jpeg_compress_struct compress{};
    JpegErrors errors{};
    compress.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_Error;
    errors.manager.output_message = on_Message;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_compress(&compress);
        return false;
    }
    jpeg_create_compress(&compress);
    jpeg_stdio_dest(&compress, file);
    compress.image_width = JDIMENSION(width);
    compress.image_height = JDIMENSION(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_start_compress(&compress, TRUE);
    for (LONG r = 0; r < height; ++r) {
        const BYTE* source = rows[layout.bottomUp ? height - 1 - r : r];
        for (LONG x = 0; x < width; ++x) {
            line[3 * x] = source[4 * x + layout.red];
            line[3 * x + 1] = source[4 * x + 1];
            line[3 * x + 2] = source[4 * x + layout.blue];
        }
        JSAMPROW row = line;
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    return true;
}

bool write_File(const char16_t* path, const BYTE* const* rows, LONG width, LONG height, Layout layout) {
    if (!path || !rows || width < 1 || height < 1) return false;
    // Written beside the target and put in its place only when complete.
    win::CSafeFileWrite target{std::u16string_view(path)};
    if (target.temp_Path().empty()) return false;
    FILE* file = _wfopen(target.temp_Path().c_str(), u"wb");
    if (!file) return false;
    auto line = std::make_unique<JSAMPLE[]>(3 * std::size_t(width));
    const bool encoded = encode(file, rows, width, height, layout, line.get());
    const bool closed = std::fclose(file) == 0;
    return encoded && closed && target.commit();
}

}  // namespace

bool write_Jpeg(const char16_t* path, const BYTE* const* rows, LONG width, LONG height) {
    return write_File(path, rows, width, height, kDeviceLayout);
}

bool save_ImageAsJpeg(CImage* image, const char16_t* path) {
    if (!image || !path) return false;
    // Size and rows of the one decoded frame, so the rows are never read past their end.
    LONG width = 0, height = 0;
    BYTE** rows = nullptr;
    if (SUCCEEDED(image->get_ImageSize(&width, &height))) image->get_ImageBits(&rows);
    const bool written = rows && write_File(path, rows, width, height, kFrameLayout);
    image->release_Reader();
    return written;
}

bool save_PreviewAsJpeg(CImage* image, const char16_t* path) {
    if (!image || !path) return false;
    return write_Jpeg(path, image->get_Data(), image->get_PreviewWidth(), image->get_PreviewHeight());
}
