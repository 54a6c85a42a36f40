/*
 * Reads a picture into newly allocated 32-bit rows, either through the codec chosen for its name
 * or, for small icons, through libpng's simplified interface. The size is stored before the pixels
 * are read, so size and rows count only when the result is true.
 */
#include "Pixelon/codecs/documents/PictureFile.h"

#include <png.h>

#include <cstring>
#include <memory>

#include "Pixelon/codecs/FromFilename.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

struct CodecRelease {
    // Gives the codec back through its own release() on every way out, where unique_ptr would
    // otherwise use delete.
    void operator()(CCodec* codec) const { codec->release(); }
};

}  // namespace

bool read_PictureFile(const std::u16string& path, RowsHolder& rows, int* width, int* height) {
    const std::unique_ptr<CCodec, CodecRelease> codec(FromFilename(path.c_str(), true));
    if (!codec) return false;
    *width = codec->get_Width();
    *height = codec->get_Height();
    if (*width <= 0 || *height <= 0) return false;
    rows.reset(new_Rows32(*width, *height));
    return rows && codec->read_Rgba(*width, *height, rows.get());
}

bool read_IconFile(const std::u16string& path, RowsHolder& rows, int* width, int* height) {
    // An icon is small; a larger file is no icon of the theme.
    constexpr png_uint_32 kLargestSide = 512;
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses an image structure whose version is not set beforehand.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, text::to_Utf8(path).c_str())) return false;
    // Checked before any rows are allocated, so the header alone cannot demand a huge block.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert palette, grey and 16-bit files to four 8-bit channels as well.
    image.format = PNG_FORMAT_RGBA;
    *width = int(image.width);
    *height = int(image.height);
    rows.reset(new_Rows32(*width, *height));
    if (!rows) {
        png_image_free(&image);
        return false;
    }
    // The rows lie in one block, row 0 first.
    if (!png_image_finish_read(&image, nullptr, rows.get()[0], png_int_32(*width * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace pixelon
