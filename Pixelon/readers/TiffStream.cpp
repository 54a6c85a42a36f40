/*
 * Reads and writes TIFF images in IStreams through libtiff. The reader decodes the whole image at
 * open and afterwards only copies rows. Both writers work through CTiffPages, which expects
 * open_Stream, begin_Page, write_Rows, end_Page and close_Stream in that order; one writes a
 * single unnumbered page, the other a numbered series. failure_ remembers a failed write, so that
 * a later end_Page or close_Stream reports it.
 */
#include "Pixelon/readers/TiffStream.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "Pixelon/base/GeneralRef.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

HRESULT open_Client(IUnknown* target, const char* mode, TiffHandle& tif) {
    if (!target) return E_INVALIDARG;
    ComPtr<IStream> stream;
    HRESULT hr = target->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(stream.GetAddressOf()));
    if (FAILED(hr)) return hr;
    tif.reset(tiff_OpenStream(stream.Get(), mode));
    return tif ? S_OK : E_FAIL;
}

std::u16string user_Name() {
    GeneralRef general;
    return general ? std::u16string(text::view(general->get_UserName())) : std::u16string();
}

std::u16string computer_Name() {
    char name[256] = {};
    // The last byte stays zero, so the name is terminated even when it is cut.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    // Windows' buffer holds 15 characters and the terminator.
    return text::from_Utf8(std::string(name).substr(0, 15));
}

}  // namespace

HRESULT CTiffStreamReader::open(IUnknown* source) {
    close();
    HRESULT hr = open_Client(source, "r", tif_);
    if (FAILED(hr)) return hr;
    // Zero stands for a missing tag, since TIFFGetField leaves the variable alone then; open
    // refuses it below.
    uint32_t width = 0, height = 0;
    libtiff().TIFFGetField(tif_.get(), TIFFTAG_IMAGEWIDTH, &width);
    libtiff().TIFFGetField(tif_.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        close();
        return E_FAIL;
    }
    // tiff_ReadRgba checks the pixel ceiling before the raster is taken.
    image_.reset(new_Rows32(width ? int(width) : 1, height ? int(height) : 1));
    // A zero side was replaced by 1 only to keep the allocation valid; the image is refused here.
    if (!width || !height || !image_ || !tiff_ReadRgba(tif_.get(), int(width), int(height), image_.get())) {
        close();
        return E_FAIL;
    }
    width_ = int(width);
    height_ = int(height);
    position_ = 0;
    return S_OK;
}

HRESULT CTiffStreamReader::close() {
    image_.reset();
    tif_.reset();
    width_ = height_ = position_ = 0;
    return S_OK;
}

HRESULT CTiffStreamReader::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    if (!tif_) return E_FAIL;
    *width = width_;
    *height = height_;
    return S_OK;
}

HRESULT CTiffStreamReader::read_Rows(BYTE** rows, unsigned count, unsigned* done) {
    if (!done) return E_INVALIDARG;
    *done = 0;
    if (!tif_) return E_FAIL;
    // At the end n is 0 and the call returns S_OK with *done 0.
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (n && !rows) return E_INVALIDARG;
    for (unsigned k = 0; k < n; ++k)
        std::memcpy(rows[k], image_.get()[position_ + int(k)], std::size_t(width_) * 4);
    position_ += int(n);
    *done = n;
    return S_OK;
}

HRESULT CTiffPages::open_Stream(IUnknown* target) {
    failure_ = S_OK;
    return open_Client(target, "w", tif_);
}

void CTiffPages::begin_Page(int width, int height, int pageNumber) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.artist = user_Name();
    page.hostComputer = computer_Name();
    tiff_SetPageTags(tif_.get(), page);
    tiff_SetRgbaTags(tif_.get());
    // A negative number marks a lone image, which gets no page tags. The total is written as 0,
    // TIFF's value for unknown, because more pages may still come.
    if (pageNumber >= 0) {
        libtiff().TIFFSetField(tif_.get(), TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        libtiff().TIFFSetField(tif_.get(), TIFFTAG_PAGENUMBER, uint16_t(pageNumber), uint16_t(0));
    }
    width_ = width;
    height_ = height;
    position_ = 0;
}

HRESULT CTiffPages::write_Rows(BYTE** rows, unsigned count) {
    if (!tif_ || !has_Page()) return E_FAIL;
    const unsigned n = std::min(count, unsigned(height_ - position_));
    if (n && !rows) return E_INVALIDARG;
    // position_ moves along with k, so after a failure it stays at the row that was not written.
    for (unsigned k = 0; k < n; ++k, ++position_) {
        if (libtiff().TIFFWriteScanline(tif_.get(), rows[k], uint32_t(position_), 0) < 0) {
            failure_ = E_FAIL;
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CTiffPages::end_Page() {
    if (!tif_ || !has_Page()) return S_OK;
    width_ = height_ = 0;
    // failure_ keeps its value until the next open_Stream, so a row that failed earlier also fails
    // the page here.
    if (!libtiff().TIFFWriteDirectory(tif_.get())) failure_ = E_FAIL;
    return failure_;
}

HRESULT CTiffPages::close_Stream() {
    if (!tif_) return S_OK;
    // Closing writes the directory of a page still open; a failed flush fails the close.
    HRESULT hr = failure_;
    // Flushed explicitly because closing a TIFF returns no status.
    if (has_Page() && !libtiff().TIFFFlush(tif_.get())) hr = E_FAIL;
    width_ = height_ = 0;
    tif_.reset();
    return hr;
}

CTiffStreamWriter::~CTiffStreamWriter() {
    close();
}

HRESULT CTiffStreamWriter::open(IUnknown* target, int width, int height) {
    close();
    if (width < 1 || height < 1) return E_FAIL;
    HRESULT hr = pages_.open_Stream(target);
    if (FAILED(hr)) return hr;
    pages_.begin_Page(width, height, -1);
    return S_OK;
}

HRESULT CTiffStreamWriter::close() {
    return pages_.close_Stream();
}

HRESULT CTiffStreamWriter::write_Rows(BYTE** rows, unsigned count) {
    return pages_.write_Rows(rows, count);
}

CTiffPageWriter::~CTiffPageWriter() {
    close();
}

HRESULT CTiffPageWriter::open(IUnknown* stream) {
    close();
    return pages_.open_Stream(stream);
}

HRESULT CTiffPageWriter::begin_Page(int width, int height) {
    if (!pages_.is_Open() || width < 1 || height < 1) return E_FAIL;
    // A page still open is ended first, so pages can be begun one after another. This also
    // advances pageCount_, which becomes the new page's number.
    HRESULT hr = end_Page();
    if (FAILED(hr)) return hr;
    pages_.begin_Page(width, height, pageCount_);
    return S_OK;
}

HRESULT CTiffPageWriter::end_Page() {
    if (!pages_.has_Page()) return S_OK;
    ++pageCount_;
    return pages_.end_Page();
}

HRESULT CTiffPageWriter::close() {
    // Both steps run whatever the first returns, so the stream is closed in either case; the
    // earlier error wins.
    HRESULT hr = end_Page();
    HRESULT closed = pages_.close_Stream();
    return FAILED(hr) ? hr : closed;
}

HRESULT CTiffPageWriter::write_Rows(BYTE** rows, unsigned count) {
    return pages_.write_Rows(rows, count);
}

}  // namespace pixelon
