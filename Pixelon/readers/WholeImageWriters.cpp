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

HRESULT get_Rows(IUnknown* image, ImageRows& out) {
    if (!image) return E_INVALIDARG;
    ComPtr<IImage> face;
    ComPtr<IImageBits> bits;
    HRESULT hr = image->QueryInterface(IID_IImage, reinterpret_cast<void**>(face.GetAddressOf()));
    if (SUCCEEDED(hr))
        hr = image->QueryInterface(IID_IImageBits, reinterpret_cast<void**>(bits.GetAddressOf()));
    if (SUCCEEDED(hr)) hr = face->get_Size(&out.width, &out.height);
    void* rows = nullptr;
    if (SUCCEEDED(hr)) hr = bits->get_Rows(&rows, false);
    if (FAILED(hr)) return hr;
    out.rows = static_cast<Rows>(rows);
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
