/*
 * Picks a codec by the extension of a path, creates its reading or writing variant and opens it on
 * that path. The extension's position in one list selects the case of the switch, so the list and
 * the case numbers must change together. On success the caller gets a heap object and gives it
 * back with release; on failure nothing is left allocated.
 */
#include "Pixelon/codecs/FromFilename.h"

#include <new>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/codecs/BmpCodec.h"
#include "Pixelon/codecs/GifCodec.h"
#include "Pixelon/codecs/JpegCodec.h"
#include "Pixelon/codecs/PcxCodec.h"
#include "Pixelon/codecs/PhotoCdCodec.h"
#include "Pixelon/codecs/PngCodec.h"
#include "Pixelon/codecs/TgaCodec.h"
#include "Pixelon/codecs/TiffCodec.h"
#include "Pixelon/codecs/documents/DocumentViewReader.h"

namespace {

// Each name ends in a zero and the literal's own terminator closes the list with a second one.
// Position is the index: "tif" is 0, "jpg" 2 and "png" 9. The names from "avi" on have no case of
// their own and take the default branch.
constexpr const char16_t* EXTENSIONS =
    u"tif\0tiff\0jpg\0jpeg\0gif\0pcx\0bmp\0tga\0pcd\0png\0avi\0mpg\0mp3\0wav\0mpv\0";

int extension_Index(const char16_t* path) {
    pixelon::GeneralRef general;
    // Without the general object every path counts as unknown and takes the default branch.
    return general ? general->find_Extension(path, EXTENSIONS) : -1;
}

template <class Reader, class Writer>
pixelon::CCodec* make(bool forReading) {
    // A failed allocation gives null instead of throwing; FromFilename then skips open and returns
    // that null.
    if (forReading) return new (std::nothrow) Reader;
    return new (std::nothrow) Writer;
}

}  // namespace

pixelon::CCodec* FromFilename(const char16_t* path, bool forReading) {
    using namespace pixelon;
    if (!path) return nullptr;
    CCodec* codec = nullptr;
    switch (extension_Index(path)) {
        case 0:
        case 1:
            // One class serves both directions here, and its flag is true for writing.
            codec = new (std::nothrow) CTiffCodec(!forReading);
            break;
        case 2:
        case 3:
            codec = make<CJpegReader, CJpegWriter>(forReading);
            break;
        case 4:
            codec = make<CGifReader, CGifWriter>(forReading);
            break;
        case 5:
            codec = make<CPcxReader, CPcxWriter>(forReading);
            break;
        case 6:
            codec = make<CBmpReader, CBmpWriter>(forReading);
            break;
        case 7:
            if (!forReading) return nullptr;
            codec = new (std::nothrow) CTgaReader;
            break;
        case 8:
            if (!forReading) return nullptr;
            codec = new (std::nothrow) CPhotoCdReader;
            break;
        case 9:
            codec = make<CPngReader, CPngWriter>(forReading);
            break;
        default:
            // Other files are drawn by a view handler; nothing writes them.
            if (!forReading) return nullptr;
            codec = new (std::nothrow) CDocumentViewReader;
            break;
    }
    if (codec && !codec->open(path)) {
        // A codec that failed to open is freed here, so the caller has nothing to release.
        codec->release();
        return nullptr;
    }
    return codec;
}

const char16_t* GetReadFilter() {
    // Pairs of a description and its patterns, separated by bars; patterns within a pair are
    // separated by semicolons, and a double bar ends the list.
    return u"All graphic Formats|*.tif;*.tiff;*.gif;*.jpeg;*.jpg;*.bmp;*.pcx|Tagged Image File Format "
           u"(*.tif)|*.tif;*.tiff|JPEG File Interchange Format (*.jpg)|*.jpg;*.jpeg|Graphical Interchange "
           u"Format (*.gif)|*.gif|Paintbrush Image File (*.pcx)|*.pcx|Windows Bitmap (*.bmp)|*.bmp|Targa "
           u"Image "
           u"File|*.tga|Kodak Photo CD|*.pcd|Portable Network Graphics|*.png||";
}

const char16_t* GetWriteFilter() {
    return GetReadFilter();
}
