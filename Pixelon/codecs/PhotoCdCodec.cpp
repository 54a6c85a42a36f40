/*
 * Reads Photo CD images by loading the whole file in open and decoding it on each read at the
 * resolution that the requested size selects. Indexed reads go through read_Rgba and then reduce
 * the colours.
 */
#include "Pixelon/codecs/PhotoCdCodec.h"

#include <string>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/PhotoCdDecoder.h"
#include "Pixelon/codecs/Quantizer.h"

namespace pixelon {

bool CPhotoCdReader::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "%d.%d", major, minor);
}

bool CPhotoCdReader::open(const char16_t* path) {
    if (!CCodec::open(path)) return false;
    if (!read_WholeFile(path_, pack_)) {
        close();
        return false;
    }
    // Resolutions are numbered from one but the table from zero. This base size is only what open
    // reports; read_Rgba also takes other sizes that resolution_Of knows.
    const photocd::Size base = photocd::SIZES[photocd::BASE - 1];
    width_ = base.width;
    height_ = base.height;
    pixelType_ = PIXEL_RGBA;
    open_ = true;
    return true;
}

bool CPhotoCdReader::close() {
    pack_.clear();
    open_ = false;
    return CCodec::close();
}

bool CPhotoCdReader::read_Rgba(int width, int height, Rows rows) {
    const int resolution = photocd::resolution_Of(width, height);
    // A resolution of zero means that the size matches none.
    if (!open_ || pixelType_ != PIXEL_RGBA || !rows || !resolution || !fits_Ceiling(width, height, "PhotoCd"))
        return false;
    std::string error;
    if (photocd::decode(pack_, resolution, rows, &error)) return true;
    log_Error("PhotoCd", error + " (\"" + narrow(path_.c_str()) + "\")");
    return false;
}

bool CPhotoCdReader::read_Indexed(int width, int height, Rows rows) {
    if (!rows) return false;
    // The colour image is decoded in full before rows is touched, so a failed decode leaves the
    // caller's rows unchanged.
    RowsHolder colour(new_Rows32(width, height));
    DWORD* palette = get_Palette();
    if (!colour || !palette || !read_Rgba(width, height, colour.get())) return false;
    quantize_Colours(colour.get(), width, height, rows, palette);
    return true;
}

bool CPhotoCdReader::read_Typed(int width, int height, int type, Rows rows) {
    switch (type) {
        case PIXEL_UINT8:
        case PIXEL_INT8:
            return read_Indexed(width, height, rows);
        case PIXEL_UINT32:
        case PIXEL_INT32:
        case PIXEL_RGBA:
            return read_Rgba(width, height, rows);
        default:
            return false;
    }
}

}  // namespace pixelon
