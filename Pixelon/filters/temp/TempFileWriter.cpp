/*
 * Gathers rows in memory and encodes them only on close. open makes the bitmap, wraps it as an
 * image and takes its row pointers; write_Rows fills them in order; close saves the image by way
 * of a temporary file into the stream. The destructor closes too but drops the result, so a caller
 * that must know of a failed save has to call close itself.
 */
#include "Pixelon/filters/temp/TempFileWriter.h"

#include <algorithm>
#include <cstring>

#include "Pixelon/filters/temp/TempFile.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "platform/com/guard.h"

namespace pixelon {

CTempFileWriter::~CTempFileWriter() {
    close();
}

HRESULT CTempFileWriter::open(IUnknown* target, int width, int height) {
    // A writer that is still open first writes its earlier image to its earlier target.
    close();
    if (!target || width < 1 || height < 1) return E_INVALIDARG;
    if (!filter_) return E_UNEXPECTED;
    ComPtr<IStream> stream;
    HRESULT hr =
        target->QueryInterface(com::iid_of<IStream>, reinterpret_cast<void**>(stream.GetAddressOf()));
    if (FAILED(hr)) return hr;
    CRgbImg* bitmap = NewRgbImg();
    if (!bitmap) return E_OUTOFMEMORY;
    if (!bitmap->create(width, height) || !bitmap->fill(0xFF000000)) {
        bitmap->destroy();
        return E_OUTOFMEMORY;
    }
    ComPtr<IImage> image;
    if (drawing_) {
        // The picture owns the bitmap from here on.
        hr = com::guard([&] {
            image = com::make_object<CBitmapPicture>(nullptr, bitmap);
            return S_OK;
        });
        // No picture took the bitmap, so it must be destroyed here.
        if (FAILED(hr)) {
            bitmap->destroy();
            return hr;
        }
    } else if (!bitmap->get_Image(image.GetAddressOf(), true)) {
        bitmap->destroy();
        return E_OUTOFMEMORY;
    }
    void* rows = nullptr;
    hr = image->get_Bits(&rows);
    if (FAILED(hr)) return hr;
    if (!rows) return E_FAIL;
    // Set only after every step has succeeded: close saves when both stream_ and image_ are there,
    // so a failed open leaves it nothing to write.
    stream_ = stream;
    image_ = image;
    rows_ = static_cast<Rows>(rows);
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CTempFileWriter::close() {
    HRESULT hr = S_OK;
    if (stream_ && image_) {
        const char16_t* extension = nullptr;
        hr = filter_->get_Extension(&extension);
        if (SUCCEEDED(hr)) {
            const CTempFile file(extension);
            const char16_t* path = file.path().c_str();
            if (file.path().empty())
                hr = E_FAIL;
            else
                hr = drawing_ ? filter_->save_File(path, image_.Get()) : image_->save_File(path);
            if (SUCCEEDED(hr)) hr = file.copy_To(stream_.Get());
        }
    }
    // Cleared whatever the outcome: a second close does nothing and gives S_OK, even after a
    // failed save.
    stream_.Reset();
    image_.Reset();
    rows_ = nullptr;
    width_ = height_ = position_ = 0;
    return hr;
}

HRESULT CTempFileWriter::write_Rows(BYTE** rows, unsigned count) {
    // With height 10, position 8 and count 5, two rows are stored. On a closed writer n is 0, so
    // the null rows_ is not used.
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (n && !rows) return E_INVALIDARG;
    for (unsigned k = 0; k < n; ++k)
        std::memcpy(rows_[position_ + int(k)], rows[k], std::size_t(width_) * 4);
    position_ += int(n);
    return S_OK;
}

}  // namespace pixelon
