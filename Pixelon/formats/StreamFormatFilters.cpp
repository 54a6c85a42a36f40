/*
 * Supplies the JPEG, TIFF and PNG filters with stream readers and writers that replace the
 * temporary-file ones of their base class. Every method goes through make, which creates the
 * object and sets the result.
 */
#include "Pixelon/formats/StreamFormatFilters.h"

#include "Pixelon/readers/JpegStream.h"
#include "Pixelon/readers/PngStream.h"
#include "Pixelon/readers/TiffStream.h"

namespace pixelon {

namespace {

// A new `T` handed out as `Face` with one reference; null and E_INVALIDARG when it cannot be made.
template <class T, class Face>
HRESULT make(Face** out) {
    return com::create_object<T, com::FailureAs<E_INVALIDARG>>(out);
}

// A void** tells nothing about the interface, so Face must be named explicitly; the pointer stored
// in out is a Face pointer and has to be used as one.
template <class T, class Face>
HRESULT make(void** out) {
    return make<T>(reinterpret_cast<Face**>(out));
}

}  // namespace

HRESULT CJpegFilter::create_Reader(IImageReader** out) {
    return make<CJpegStreamReader>(out);
}
HRESULT CJpegFilter::create_Writer(void** out) {
    return make<CJpegStreamWriter, IImageWriter>(out);
}

HRESULT CTiffFilter::create_Reader(IImageReader** out) {
    return make<CTiffStreamReader>(out);
}
HRESULT CTiffFilter::create_Writer(void** out) {
    return make<CTiffStreamWriter, IImageWriter>(out);
}
HRESULT CTiffFilter::create_MultiPageWriter(void** out) {
    return make<CTiffPageWriter, IMultiPageImageWriter>(out);
}

HRESULT CPngFilter::create_Reader(IImageReader** out) {
    return make<CPngStreamReader>(out);
}
HRESULT CPngFilter::create_Writer(void** out) {
    return make<CPngStreamWriter, IImageWriter>(out);
}

// Only the writer differs from CPngFilter; the reader is inherited.
HRESULT CPng8Filter::create_Writer(void** out) {
    return make<CPng8StreamWriter, IImageWriter>(out);
}

}  // namespace pixelon
