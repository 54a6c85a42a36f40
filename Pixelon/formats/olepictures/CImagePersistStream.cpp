/*
 * Gives an image object the IPersistStream interface. An image and a class id must be set first;
 * the class id then decides the stream writer when saving and the temporary file's extension when
 * loading. Without an image, loading, saving and the size query answer E_UNEXPECTED.
 */
#include "Pixelon/formats/olepictures/CImagePersistStream.h"

#include <string>

#include "Pixelon/filters/temp/TempFile.h"
#include "Pixelon/readers/WholeImageWriters.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

// The temporary file's extension tells the image which codec reads it.
const char16_t* extension_Of(const CLSID& clsid) {
    // Every class id other than PNG gets the jpg extension, including formats that Save refuses.
    return clsid == ImageFormatPNG ? u"png" : u"jpg";
}

}  // namespace

HRESULT CImagePersistStream::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = clsid_;
    return S_OK;
}

HRESULT CImagePersistStream::IsDirty() {
    return S_OK;
}

HRESULT CImagePersistStream::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    if (!image_) return E_UNEXPECTED;
    // Must stay in scope until load_File has returned, since the image reads from its path.
    const CTempFile temp(extension_Of(clsid_));
    if (temp.path().empty()) return E_FAIL;
    const HRESULT hr = temp.fill_From(stream);
    if (FAILED(hr)) return hr;
    return image_->load_File(temp.path().c_str());
}

HRESULT CImagePersistStream::Save(IStream* stream, BOOL) {
    if (!stream) return E_POINTER;
    if (!image_) return E_UNEXPECTED;
    if (clsid_ == ImageFormatJPEG) return write_JpegStream(stream, image_.Get(), nullptr);
    if (clsid_ == ImageFormatPNG) return write_PngStream(stream, image_.Get(), nullptr);
    return E_NOTIMPL;
}

// An estimate from the pixel count, not a measured stream length: 640 × 480 gives 1,228,800 bytes.
// Both sides are widened to 64 bits before multiplying, so large images do not overflow an int.
HRESULT CImagePersistStream::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    *size = make_ULargeInteger(0);
    if (!image_) return E_UNEXPECTED;
    int width = 0, height = 0;
    const HRESULT hr = image_->get_Size(&width, &height);
    if (FAILED(hr)) return hr;
    *size = make_ULargeInteger(ULONGLONG(width) * ULONGLONG(height) * 4);
    return S_OK;
}

HRESULT CImagePersistStream::set_Image(const CLSID& clsid, IUnknown* image) {
    // The class id is stored even when the object turns out to have no IImage; the image is then
    // empty and the query's failure is returned.
    clsid_ = clsid;
    image_.Reset();
    if (!image) return S_OK;
    return image->QueryInterface(IID_IImage, reinterpret_cast<void**>(image_.GetAddressOf()));
}

}  // namespace pixelon
