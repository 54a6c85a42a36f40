/*
 * Decodes the whole image up front and then serves its rows from memory. open passes the data from
 * stream to temporary file to import filter, and sets the members only when every step has
 * succeeded, so a failed open leaves the reader closed. read_Rows copies through row pointers that
 * belong to image_, which must be held as long as rows_ is used.
 */
#include "Pixelon/filters/temp/TempFileReader.h"

#include <algorithm>
#include <cstring>

#include "Pixelon/filters/temp/TempFile.h"

namespace pixelon {

CTempFileReader::~CTempFileReader() {
    close();
}

HRESULT CTempFileReader::open(IUnknown* source) {
    close();
    if (!source) return E_INVALIDARG;
    if (!filter_) return E_UNEXPECTED;
    ComPtr<IStream> stream;
    HRESULT hr =
        source->QueryInterface(com::iid_of<IStream>, reinterpret_cast<void**>(stream.GetAddressOf()));
    if (FAILED(hr)) return hr;
    const char16_t* extension = nullptr;
    hr = filter_->get_Extension(&extension);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> loaded;
    {
        // The block ends the file's life once loading is over. An empty path does not reach
        // load_File, because fill_From fails first.
        const CTempFile file(extension);
        hr = file.fill_From(stream.Get());
        if (SUCCEEDED(hr)) hr = filter_->load_File(loaded.GetAddressOf(), file.path().c_str());
    }
    if (FAILED(hr)) return hr;
    ComPtr<IImage> image;
    hr = loaded->QueryInterface(IID_IImage, reinterpret_cast<void**>(image.GetAddressOf()));
    if (FAILED(hr)) return hr;
    int width = 0, height = 0;
    void* rows = nullptr;
    hr = image->get_Size(&width, &height);
    if (SUCCEEDED(hr)) hr = image->get_Bits(&rows);
    if (FAILED(hr)) return hr;
    if (!rows || width < 1 || height < 1) return E_FAIL;
    image_ = image;
    rows_ = static_cast<Rows>(rows);
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CTempFileReader::close() {
    image_.Reset();
    rows_ = nullptr;
    width_ = height_ = position_ = 0;
    return S_OK;
}

HRESULT CTempFileReader::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    if (!image_) return E_FAIL;
    *width = width_;
    *height = height_;
    return S_OK;
}

HRESULT CTempFileReader::read_Rows(BYTE** rows, unsigned count, unsigned* done) {
    if (!done) return E_INVALIDARG;
    *done = 0;
    if (!count) return S_OK;
    // With height 10, position 8 and count 5, n is 2, and the next call gives S_FALSE. A closed
    // reader has 0 for both, so rows_ is not touched.
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (!n) return S_FALSE;
    if (!rows) return E_INVALIDARG;
    for (unsigned k = 0; k < n; ++k)
        std::memcpy(rows[k], rows_[position_ + int(k)], std::size_t(width_) * 4);
    position_ += int(n);
    *done = n;
    return S_OK;
}

}  // namespace pixelon
