/*
 * Moves 32-bit rows between callers and PNG data in an IStream. The reader pulls rows straight
 * from its decoder, or copies them from image_ when open had to decode the whole file. The
 * true-colour writer hands rows to libpng as they arrive, with the encoding calls inside
 * png_Guarded; a failure there destroys the writer state, so later rows are refused. The palette
 * writer only gathers rows, and its close does the encoding and reports whether it worked.
 */
#include "Pixelon/readers/PngStream.h"

#include <algorithm>
#include <cstring>

#include "Pixelon/codecs/Quantizer.h"

namespace pixelon {

bool CStreamSink::write(const BYTE* data, std::size_t size) {
    // A short write counts as a failure, and only complete writes add to written_.
    ULONG written = 0;
    if (FAILED(stream_->Write(data, ULONG(size), &written)) || written != size) return false;
    written_ += written;
    return true;
}

CPngStreamReader::~CPngStreamReader() {
    close();
}

HRESULT CPngStreamReader::open(IUnknown* source) {
    close();
    if (!source) return E_INVALIDARG;
    HRESULT hr = source->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(stream_.GetAddressOf()));
    if (FAILED(hr)) return hr;
    decoder_ = std::make_unique<CPngDecoder>();
    if (!decoder_->begin(stream_.Get())) {
        close();
        return E_FAIL;
    }
    // With several passes no row is final until the last one, so the image is decoded in full
    // before any row goes out.
    if (decoder_->get_Passes() > 1) {
        image_.reset(new_Rows32(decoder_->get_Width(), decoder_->get_Height()));
        if (!image_ || !decoder_->read_Image(image_.get())) {
            close();
            return E_FAIL;
        }
    }
    position_ = 0;
    return S_OK;
}

HRESULT CPngStreamReader::close() {
    decoder_.reset();
    image_.reset();
    stream_.Reset();
    position_ = 0;
    return S_OK;
}

HRESULT CPngStreamReader::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    if (!decoder_) return E_FAIL;
    *width = decoder_->get_Width();
    *height = decoder_->get_Height();
    return S_OK;
}

HRESULT CPngStreamReader::read_Rows(BYTE** rows, unsigned count, unsigned* done) {
    if (!done) return E_INVALIDARG;
    *done = 0;
    if (!decoder_) return E_FAIL;
    if (count == 0) return S_OK;
    if (!rows) return E_INVALIDARG;
    // Cut to the rows left: at height 10 and position_ 8, a request for 5 gives 2. The next call
    // finds none and returns S_FALSE.
    const unsigned n = std::min(count, unsigned(decoder_->get_Height() - position_));
    if (n == 0) return S_FALSE;
    if (image_) {
        for (unsigned r = 0; r < n; ++r)
            std::memcpy(rows[r], image_.get()[position_ + int(r)], std::size_t(decoder_->get_Width()) * 4);
    } else if (!decoder_->read_Rows(rows, n)) {
        return E_FAIL;
    }
    position_ += int(n);
    *done = n;
    return S_OK;
}

CPngStreamWriter::~CPngStreamWriter() {
    close();
}

// Frees without finishing the file; png_write_end is up to close. The null png_ marks the writer
// as not open.
void CPngStreamWriter::destroy() {
    if (png_) png_destroy_write_struct(&png_, &info_);
    png_ = nullptr;
    info_ = nullptr;
    stream_.Reset();
}

HRESULT CPngStreamWriter::open(IUnknown* target, int width, int height) {
    close();
    if (!target || width < 1 || height < 1) return E_FAIL;
    HRESULT hr = target->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(stream_.GetAddressOf()));
    if (FAILED(hr)) return hr;
    png_ = png_CreateStreamWriter(stream_.Get(), &info_);
    if (!png_) {
        destroy();
        return E_FAIL;
    }
    png_structp png = png_;
    png_infop info = info_;
    if (!png_Guarded(png, [=] {
            png_set_compression_level(png, 9);
            png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            // The caller's rows have four bytes per pixel but the file stores three: the filler
            // setting makes libpng drop the fourth. It follows png_write_info so that the header
            // is written for plain RGB.
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        })) {
        destroy();
        return E_FAIL;
    }
    height_ = height;
    position_ = 0;
    return S_OK;
}

HRESULT CPngStreamWriter::write_Rows(BYTE** rows, unsigned count) {
    if (!png_) return E_FAIL;
    // Rows beyond the announced height are ignored with S_OK.
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (n == 0) return S_OK;
    if (!rows) return E_INVALIDARG;
    png_structp png = png_;
    if (!png_Guarded(png, [=] { png_write_rows(png, rows, n); })) {
        destroy();
        return E_FAIL;
    }
    position_ += int(n);
    return S_OK;
}

HRESULT CPngStreamWriter::close() {
    if (!png_) return S_OK;
    png_structp png = png_;
    png_infop info = info_;
    // An image short of rows cannot be ended: libpng reports it and the call fails.
    const bool ok = png_Guarded(png, [=] { png_write_end(png, info); });
    destroy();
    return ok ? S_OK : E_FAIL;
}

CPng8StreamWriter::~CPng8StreamWriter() {
    close();
}

HRESULT CPng8StreamWriter::open(IUnknown* target, int width, int height) {
    // Closing writes out an image still pending from an earlier open, and its failure stops this
    // one.
    HRESULT hr = close();
    if (FAILED(hr)) return hr;
    if (!target || width < 1 || height < 1) return E_FAIL;
    hr = target->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(stream_.GetAddressOf()));
    if (FAILED(hr)) return hr;
    image_.reset(new_Rows32(width, height));
    if (!image_) {
        stream_.Reset();
        return E_OUTOFMEMORY;
    }
    width_ = width;
    height_ = height;
    position_ = 0;
    return S_OK;
}

HRESULT CPng8StreamWriter::write_Rows(BYTE** rows, unsigned count) {
    if (!image_) return E_FAIL;
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (n && !rows) return E_INVALIDARG;
    for (unsigned r = 0; r < n; ++r)
        std::memcpy(image_.get()[position_ + int(r)], rows[r], std::size_t(width_) * 4);
    position_ += int(n);
    return S_OK;
}

HRESULT CPng8StreamWriter::close() {
    if (!stream_ || !image_) return S_OK;
    // Stays E_FAIL when the index rows cannot be allocated. Either way the image and stream are
    // released below, so a second close does nothing and returns S_OK.
    HRESULT hr = E_FAIL;
    RowsHolder indices(new_Rows8(width_, height_));
    if (indices) {
        DWORD palette[256];
        quantize_Colours(image_.get(), width_, height_, indices.get(), palette);
        CStreamSink sink(stream_.Get());
        hr = png_WriteIndexed(sink, indices.get(), width_, height_, palette, 256, -1, true) ? S_OK : E_FAIL;
    }
    image_.reset();
    stream_.Reset();
    return hr;
}

}  // namespace pixelon
