/*
 * Encodes a whole image object into a stream, as JPEG or as PNG. Both writers first resolve the
 * image to row pointers and a size, and leave the target alone until that has succeeded. The rows
 * are borrowed: nothing here frees them, and the interface references taken to reach them are gone
 * before encoding starts, so the caller's own reference must keep the image alive during the call.
 */
#include "Pixelon/readers/WholeImageWriters.h"

#include "Pixelon/pixels/IImage.h"
#include "Pixelon/readers/JpegStream.h"
#include "Pixelon/readers/PngStream.h"

namespace pixelon {

namespace {

struct ImageRows {
    Rows rows = nullptr;
    int width = 0;
    int height = 0;
};

// The top-down RGBA rows: through IImageBits, which puts rows in device order back, when the image has
// it; else IImage's own rows, which are top-down RGBA (an image over a display image has no IImageBits).
HRESULT get_Rows(IUnknown* image, ImageRows& out) {
    if (!image) return E_INVALIDARG;
    ComPtr<IImage> face;
    HRESULT hr = image->QueryInterface(IID_IImage, reinterpret_cast<void**>(face.GetAddressOf()));
    if (SUCCEEDED(hr)) hr = face->get_Size(&out.width, &out.height);
    if (FAILED(hr)) return hr;
    ComPtr<IImageBits> bits;
    void* rows = nullptr;
    if (SUCCEEDED(image->QueryInterface(IID_IImageBits, reinterpret_cast<void**>(bits.GetAddressOf()))))
        hr = bits->get_Rows(&rows, false);
    else
        hr = face->get_Bits(&rows);
    if (FAILED(hr)) return hr;
    out.rows = static_cast<Rows>(rows);
    // Success of both calls is not enough: null rows or a zero side also end here, so the encoders
    // can count on a non-empty image.
    return out.rows && out.width > 0 && out.height > 0 ? S_OK : E_FAIL;
}

}  // namespace

HRESULT write_JpegStream(IStream* target, IUnknown* image, ULONG* written) {
    ImageRows source;
    HRESULT hr = get_Rows(image, source);
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    auto writer = com::make_object<CJpegStreamWriter>();
    hr = writer->open(target, source.width, source.height);
    if (SUCCEEDED(hr)) hr = writer->write_Rows(source.rows, unsigned(source.height));
    // The writer is closed even after a failed open or write. The result of closing counts only if
    // all went well before, so the first failure is the one reported.
    const HRESULT closed = writer->close();
    if (SUCCEEDED(hr)) hr = closed;
    if (SUCCEEDED(hr) && written) *written = writer->get_Written();
    return hr;
}

HRESULT write_PngStream(IStream* target, IUnknown* image, ULONG* written) {
    ImageRows source;
    HRESULT hr = get_Rows(image, source);
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    CStreamSink sink(target);
    if (!png_WriteRgb(sink, source.rows, source.width, source.height, true)) return E_FAIL;
    if (written) *written = sink.get_Written();
    return S_OK;
}

}  // namespace pixelon
