/*
 * Copies 32-bit rows between a caller's buffers and the pixel memory of an image object. Opening
 * asks the object for its row table through the interfaces it offers and stores that table with
 * its size in a cursor; each transfer then advances the cursor and copies width × 4 bytes per row.
 * The table is borrowed, so reader and writer keep a reference to the object while they are open.
 * Before a successful open and after close the cursor is empty and transfers move no rows.
 */
#include "Pixelon/readers/ImageAdapters.h"

#include <algorithm>
#include <cstring>

#include "Pixelon/pixels/IImage.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"

namespace pixelon {

namespace {

// Rows of an image with their size and the position reached.
struct RowCursor {
    BYTE** rows = nullptr;
    int width = 0;
    int height = 0;
    int position = 0;

    // Grants at most the rows that are left and moves on by that number: with height 10 and
    // position 8, take(5) returns 2 and the next call 0. The position never passes the height, so
    // the unsigned difference cannot wrap.
    unsigned take(unsigned count) {
        const unsigned n = std::min(count, unsigned(height - position));
        position += int(n);
        return n;
    }
};

class CImageWriterOnImage final : public com::ComObject<IImageWriter> {
public:
    HRESULT open(IUnknown* target, int width, int height) override {
        close();
        if (!target) return E_INVALIDARG;
        ComPtr<IImageBits> bits;
        HRESULT hr = target->QueryInterface(IID_IImageBits, reinterpret_cast<void**>(bits.GetAddressOf()));
        if (FAILED(hr)) return hr;
        ComPtr<IImage> image;
        int w = 0, h = 0;
        void* rows = nullptr;
        // Pixels the image already has are reused only if its size matches exactly; in every other
        // case rows stays null and new bits are created below.
        if (SUCCEEDED(target->QueryInterface(IID_IImage, reinterpret_cast<void**>(image.GetAddressOf()))) &&
            SUCCEEDED(image->get_Size(&w, &h)) && w == width && h == height)
            bits->get_Rows(&rows, false);
        if (!rows) {
            hr = bits->create_Bits(width, height, 0);
            if (FAILED(hr)) return hr;
            hr = bits->get_Rows(&rows, false);
            if (FAILED(hr)) return hr;
        }
        if (!rows) return E_FAIL;
        target_ = bits;
        cursor_ = {static_cast<BYTE**>(rows), width, height, 0};
        return S_OK;
    }
    HRESULT close() override {
        target_.Reset();
        cursor_ = {};
        return S_OK;
    }
    HRESULT write_Rows(BYTE** rows, unsigned count) override {
        // Read before take, which moves the position past the rows about to be copied.
        const int from = cursor_.position;
        const unsigned n = cursor_.take(count);
        if (n && !rows) return E_INVALIDARG;
        // Rows beyond the image height are dropped, and the call still returns S_OK.
        for (unsigned k = 0; k < n; ++k)
            std::memcpy(cursor_.rows[from + int(k)], rows[k], std::size_t(cursor_.width) * 4);
        return S_OK;
    }

private:
    ComPtr<IImageBits> target_;
    RowCursor cursor_;
};

class CImageReaderOnImage final : public com::ComObject<IImageReader> {
public:
    HRESULT open(IUnknown* source) override {
        close();
        if (!source) return E_INVALIDARG;
        void* rows = nullptr;
        int w = 0, h = 0;
        HRESULT hr;
        ComPtr<IImageBits> bits;
        ComPtr<IImage> image;
        ComPtr<IDisplayImage> display;
        // The interfaces are tried in a fixed order, and hr keeps the result of the last attempt,
        // so an object with none of them returns its own QueryInterface error. IImageBits supplies
        // only the rows here; the size comes from IImage, which such an object must therefore
        // offer too.
        if (SUCCEEDED(
                source->QueryInterface(IID_IImageBits, reinterpret_cast<void**>(bits.GetAddressOf())))) {
            hr = bits->get_Rows(&rows, false);
            if (SUCCEEDED(hr) && SUCCEEDED(hr = source->QueryInterface(
                                               IID_IImage, reinterpret_cast<void**>(image.GetAddressOf()))))
                hr = image->get_Size(&w, &h);
        } else if (SUCCEEDED(hr = source->QueryInterface(IID_IImage,
                                                         reinterpret_cast<void**>(image.GetAddressOf())))) {
            hr = image->get_Bits(&rows);
            if (SUCCEEDED(hr)) hr = image->get_Size(&w, &h);
        } else if (SUCCEEDED(hr = source->QueryInterface(IID_IDisplayImage,
                                                         reinterpret_cast<void**>(display.GetAddressOf())))) {
            hr = display->get_Rows(&rows);
            if (SUCCEEDED(hr)) hr = display->get_Size(&w, &h);
        }
        if (FAILED(hr)) return hr;
        if (!rows || w < 1 || h < 1) return E_FAIL;
        source_ = source;
        cursor_ = {static_cast<BYTE**>(rows), w, h, 0};
        return S_OK;
    }
    HRESULT close() override {
        source_.Reset();
        cursor_ = {};
        return S_OK;
    }
    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_INVALIDARG;
        if (!source_) return E_FAIL;
        *width = cursor_.width;
        *height = cursor_.height;
        return S_OK;
    }
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override {
        if (!done) return E_INVALIDARG;
        const int from = cursor_.position;
        const unsigned n = cursor_.take(count);
        if (n && !rows) return E_INVALIDARG;
        // At the end of the image n is 0: nothing is copied, and done = 0 with S_OK tells the
        // caller to stop.
        for (unsigned k = 0; k < n; ++k)
            std::memcpy(rows[k], cursor_.rows[from + int(k)], std::size_t(cursor_.width) * 4);
        *done = n;
        return S_OK;
    }

private:
    ComPtr<IUnknown> source_;
    RowCursor cursor_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageWriterOnImage(IImageWriter** out) {
    return com::create_object<pixelon::CImageWriterOnImage, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT CreateImageReaderOnImage(IImageReader** out) {
    return com::create_object<pixelon::CImageReaderOnImage, com::FailureAs<E_INVALIDARG>>(out);
}
