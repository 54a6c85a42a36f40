// What every use of libtiff shares: handles opened with per-handle error and warning handlers (messages go to
// a codec's reports, or to the library's logger), on a path or on an IStream, and the tags of written pages.
#pragma once

#include <string>

#include <tiffio.h>

#include "Pixelon/pixels/Rows.h"

struct IStream;

namespace pixelon {

class CCodec;

// libtiff is opened on the first TIFF picture: linked, it mapped its codecs (LERC, WebP, JBIG, ZSTD, LZMA)
// into every process that reads or writes any picture. The functions used, each a member of its own name:
#define PIXELON_TIFF_FUNCTIONS(X)           \
    X(TIFFClientOpenExt)                    \
    X(TIFFClose)                            \
    X(TIFFFlush)                            \
    X(TIFFGetField)                         \
    X(TIFFGetFieldDefaulted)                \
    X(TIFFGetVersion)                       \
    X(TIFFIsTiled)                          \
    X(TIFFOpenExt)                          \
    X(TIFFOpenOptionsAlloc)                 \
    X(TIFFOpenOptionsFree)                  \
    X(TIFFOpenOptionsSetErrorHandlerExtR)   \
    X(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
    X(TIFFOpenOptionsSetWarningHandlerExtR) \
    X(TIFFReadDirectory)                    \
    X(TIFFReadRGBAImage)                    \
    X(TIFFReadScanline)                     \
    X(TIFFScanlineSize64)                   \
    X(TIFFSetDirectory)                     \
    X(TIFFSetField)                         \
    X(TIFFWriteDirectory)                   \
    X(TIFFWriteScanline)                    \
    X(_TIFFfree)                            \
    X(_TIFFmalloc)

struct TiffFunctions {
#define PIXELON_TIFF_MEMBER(name) decltype(&::name) name = nullptr;
    PIXELON_TIFF_FUNCTIONS(PIXELON_TIFF_MEMBER)
#undef PIXELON_TIFF_MEMBER
};
// Null when the library or one of its functions is missing: TIFF pictures can then be neither read nor
// written.
const TiffFunctions* tiff_Functions();
// The functions of a process that has opened a TIFF handle.
inline const TiffFunctions& libtiff() {
    return *tiff_Functions();
}

// Closes the handle when the holder goes.
struct TiffCloser {
    void operator()(TIFF* tif) const { libtiff().TIFFClose(tif); }
};

// reporter receives the messages; null writes them to the logger directly. Null also without libtiff.
TIFF* tiff_OpenPath(const std::u16string& path, const char* mode, CCodec* reporter);
// The stream is referenced while the handle is open; null without libtiff.
TIFF* tiff_OpenStream(IStream* stream, const char* mode);

// The tags of one written page: size, one strip, samples, orientation, Deflate, contiguous planes, and the
// texts (Software, Artist, HostComputer, DateTime, DocumentName, ImageDescription when given).
struct TiffPage {
    int width = 0;
    int height = 0;
    int sampleFormat = SAMPLEFORMAT_UINT;
    int bitsPerSample = 8;
    int samplesPerPixel = 4;
    std::u16string documentName;
    std::u16string artist;
    std::u16string hostComputer;
    std::u16string description;
};
void tiff_SetPageTags(TIFF* tif, const TiffPage& page);
// RGB with an unassociated alpha sample.
void tiff_SetRgbaTags(TIFF* tif);

// Fills the rows (top-down RGBA, 255 where the page has no alpha) from the current directory.
bool tiff_ReadRgba(TIFF* tif, int width, int height, Rows rows);

const char* tiff_Software();

}  // namespace pixelon
