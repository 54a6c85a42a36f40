/*
 * Turns a FormatFilterKind into a filter object by pairing a class with its extensions, name and
 * format GUID. Kinds with row-wise streams of their own get a subclass from StreamFormatFilters.h,
 * the others a plain CImageFormatFilter. A new kind needs a case here as well as an entry in the
 * enum and in kFormatFilterKinds.
 */
#include "Pixelon/formats/FormatFilterKinds.h"

#include "Pixelon/formats/StreamFormatFilters.h"

namespace pixelon {

namespace {

constexpr GUID kJpegFormat = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kTiffFormat = com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kGifFormat = com::make_guid("B96B3CB0-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kPcxFormat = com::make_guid("96F446C5-4751-4186-AB30-48EEFBB409CE");
constexpr GUID kBmpFormat = com::make_guid("B96B3CAB-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kPngFormat = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kTargaFormat = com::make_guid("235F2813-7F20-4EAE-929E-9CBC317C3B5B");
constexpr GUID kPhotoCdFormat = com::make_guid("1843E3F9-D33D-4707-9444-82CA7ABC064D");

// The format is passed by address because the filter constructor takes a pointer, through which it
// copies the GUID.
template <class Filter>
HRESULT make(IImageFilter** out, const char16_t* extensions, const char16_t* name, const GUID& format) {
    return com::create_object<Filter, com::FailureAs<E_INVALIDARG>>(out, extensions, name, &format);
}

}  // namespace

HRESULT create_FormatFilter(FormatFilterKind kind, IImageFilter** out) {
    switch (kind) {
        case FormatFilterKind::Jpeg:
            // The first extension of each text becomes the filter's default, so the order matters:
            // here "jpg", not "jpeg".
            return make<CJpegFilter>(out, u"jpg jpeg", u"JPEG File Interchange Format", kJpegFormat);
        case FormatFilterKind::Tiff:
            return make<CTiffFilter>(out, u"tif tiff", u"Tag Image File Format", kTiffFormat);
        case FormatFilterKind::Gif:
            return make<CImageFormatFilter>(out, u"gif", u"Graphics Interchange Format", kGifFormat);
        case FormatFilterKind::Pcx:
            return make<CImageFormatFilter>(out, u"pcx", u"Paintbrush Image File", kPcxFormat);
        case FormatFilterKind::Bmp:
            return make<CImageFormatFilter>(out, u"bmp", u"Windows Bitmap", kBmpFormat);
        case FormatFilterKind::Png:
            return make<CPngFilter>(out, u"png", u"Portable Network Graphics", kPngFormat);
        case FormatFilterKind::Png8:
            // This kind shares its name and GUID with Png, so neither tells the two apart; only
            // the class and the added "png8" differ.
            return make<CPng8Filter>(out, u"png png8", u"Portable Network Graphics", kPngFormat);
        case FormatFilterKind::Targa:
            return make<CImageFormatFilter>(out, u"tga", u"Targa Image File", kTargaFormat);
        case FormatFilterKind::PhotoCd:
            return make<CImageFormatFilter>(out, u"pcd", u"Kodak Photo CD", kPhotoCdFormat);
    }
    // Reached by a value outside the enum, such as one cast from an integer; the caller's pointer
    // is cleared so that it holds nothing stale.
    if (out) *out = nullptr;
    return E_INVALIDARG;
}

}  // namespace pixelon
