/*
 * Receives what Ghostscript's display device produces and carries the PostScript on its way in.
 * The base class notes the size, format and address of the page bitmap from presize and size, and
 * Write passes incoming bytes to the feeder that CGhostscript::run installs. On each page the
 * image sink copies the bitmap into a picture for its target, and the printer sink sends it to a
 * device context inside one print job. The bitmap belongs to the library, so a sink uses or copies
 * it during the page call.
 */
#include "TavCore/ghostscript/DisplaySinks.h"

#include <ghostscript/gdevdsp.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pixels/IImage.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/GsErrors.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print.h"

namespace TavGraph {

// All or nothing: written is the full count after success and 0 otherwise. Without a feeder, that
// is outside the copy loop of a run, the call fails.
HRESULT CDisplaySinkBase::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!feeder_) return E_FAIL;
    const HRESULT hr = feeder_(static_cast<const char*>(buffer), count);
    if (SUCCEEDED(hr) && written) *written = count;
    return hr;
}

// The library is about to replace its bitmap, so the old address is dropped at once. Until size
// brings the new one, has_Bitmap refuses a page.
HRESULT CDisplaySinkBase::presize(int width, int height, int, unsigned format) {
    image_ = nullptr;
    width_ = width, height_ = height, raster_ = 0, format_ = format;
    return S_OK;
}

HRESULT CDisplaySinkBase::size(int width, int height, int raster, unsigned format, unsigned char* image) {
    width_ = width, height_ = height, raster_ = raster, format_ = format, image_ = image;
    return S_OK;
}

// Checks colours and depth but not whether a pixel takes three or four bytes. Each sink assumes
// the layout that its display format in CGhostscript.cpp asks for.
bool CDisplaySinkBase::has_Bitmap() const {
    if (!image_ || width_ < 1 || height_ < 1) {
        show_GsError(u"Could not retrieve bitmap information");
        return false;
    }
    if ((format_ & DISPLAY_COLORS_MASK) != DISPLAY_COLORS_RGB ||
        (format_ & DISPLAY_DEPTH_MASK) != DISPLAY_DEPTH_8) {
        show_GsError(u"Bit depth of the image is different from 24 bits/pixel");
        return false;
    }
    return true;
}

namespace {

// A rendered page as a picture: rows top row first, red, green, blue and an unused byte.
class CPagePixels final : public com::ComObject<IDisplayImage> {
public:
    // Left uninitialised: the page copy writes every byte (clearing 4 bytes a pixel first took a fifth of
    // a large picture's run).
    CPagePixels(int width, int height)
        : width_(width),
          height_(height),
          pixels_(new unsigned char[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4]) {
        // The table points into pixels_, which is allocated once and not moved, so the row
        // addresses hold for the life of the picture.
        rows_.reserve(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            rows_.push_back(pixels_.get() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    }
    unsigned char* row(int y) { return rows_[static_cast<std::size_t>(y)]; }

    HRESULT is_Empty() override { return width_ > 0 && height_ > 0 ? S_FALSE : S_OK; }
    HRESULT get_Path(BSTR* path) override { return path ? (*path = nullptr, S_FALSE) : E_POINTER; }
    HRESULT get_FileName(BSTR* name) override { return name ? (*name = nullptr, S_FALSE) : E_POINTER; }
    HRESULT get_Size(int* width, int* height) override {
        if (width) *width = width_;
        if (height) *height = height_;
        return S_OK;
    }
    // Gives out the row table itself, not a copy; it must not be used after the picture is
    // released.
    HRESULT get_Rows(void** rows) override {
        if (!rows) return E_POINTER;
        *rows = rows_.data();
        return S_OK;
    }
    // The page stretched over the bounds: plain for draw, smoothed for draw_Scaled.
    HRESULT draw(HDC dc, const RECT* bounds) override { return stretch_Into(dc, bounds, COLORONCOLOR); }
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void** rows) override { return get_Rows(rows); }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return stretch_Into(dc, bounds, HALFTONE); }
    // Nothing is freed early, because the row table may still be in use; the memory goes with the
    // object.
    HRESULT release_Image() override { return S_OK; }

private:
    HRESULT stretch_Into(HDC dc, const RECT* bounds, int mode) {
        if (!dc || !bounds) return E_POINTER;
        if (width_ < 1 || height_ < 1) return E_FAIL;
        // Empty or inverted bounds leave nothing to draw and count as success. Without this test a
        // negative extent would make StretchDIBits mirror the picture.
        if (bounds->right <= bounds->left || bounds->bottom <= bounds->top) return S_OK;
        // A top-down bitmap of the page in the device's order: blue, green, red.
        const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        std::vector<unsigned char> bits(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* from = pixels_.get() + i * 4;
            unsigned char* to = bits.data() + i * 4;
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 0;
        }
        BITMAPINFO info{};
        // The negative height declares the rows as top row first, which matches the order in
        // pixels_; a positive one would turn the page upside down.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        const int previous = SetStretchBltMode(dc, mode);
        const int lines = StretchDIBits(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                                        bounds->bottom - bounds->top, 0, 0, width_, height_, bits.data(),
                                        &info, DIB_RGB_COLORS, SRCCOPY);
        // Puts the caller's stretch mode back. Zero means that setting the mode had failed, so
        // there is nothing to restore.
        if (previous) SetStretchBltMode(dc, previous);
        return lines > 0 ? S_OK : E_FAIL;
    }

    int width_, height_;
    std::unique_ptr<unsigned char[]> pixels_;
    std::vector<unsigned char*> rows_;
};

class CImageSink final : public CDisplaySinkBase {
public:
    explicit CImageSink(IUnknown* target) {
        // A target without the wanted interface leaves target_ null; page then reports success and
        // drops the picture.
        if (target) target->QueryInterface(IID_PPV_ARGS(&target_));
    }
    // The device's rows come bottom row first with blue, green, red and an unused byte.
    HRESULT page(int, int) override {
        if (!has_Bitmap()) return E_FAIL;
        if (!target_) return S_OK;
        com::ComPtr<CPagePixels> pixels = com::make_object<CPagePixels>(width_, height_);
        // Turns the rows over: with a height of 3, row 0 is read from device row 2 and row 2 from
        // device row 0. The source advances by raster_, since the library may pad its rows beyond
        // four bytes a pixel.
        for (int y = 0; y < height_; ++y) {
            const unsigned char* from =
                image_ + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(raster_);
            unsigned char* to = pixels->row(y);
            for (int x = 0; x < width_; ++x, from += 4, to += 4)
                to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 0;
        }
        com::ComPtr<IImage> image;
        if (FAILED(CreateRgbImageOnImage(&image, pixels.Get())) || !image) return E_FAIL;
        return target_->put_Image(image.Get());
    }

private:
    com::ComPtr<IPageImageTarget> target_;
};

// Keeps one print job from open to close. job_ is positive only while a job runs, and page refuses
// to work without one.
class CPrinterSink final : public CDisplaySinkBase {
public:
    CPrinterSink(HDC dc, IPageNotify* notify) : dc_(dc), notify_(notify) {}
    // Ends the job even if the library did not call close, for example after a failed run.
    ~CPrinterSink() override { end_Document(); }

    HRESULT open() override {
        const char16_t* name = core::load_String(4096);
        DOCINFOW info{sizeof(DOCINFOW), name && *name ? name : u"Ostrelle", nullptr, nullptr, 0};
        job_ = StartDocW(dc_, &info);
        if (job_ <= 0) {
            log_LastError("TavGraph::CPrinterSink::open");
            job_ = -1;
            return E_FAIL;
        }
        pages_ = 0;
        return S_OK;
    }
    HRESULT close() override {
        end_Document();
        return S_OK;
    }
    // The page is announced before it is set; a page the device refuses is skipped.
    HRESULT page(int, int) override {
        if (job_ <= 0 || !has_Bitmap()) return E_FAIL;
        // Counted before the notice, so the first page is announced as 1. If the notice fails, the
        // page is not started and the error goes back to the interpreter.
        ++pages_;
        if (notify_ && FAILED(notify_->page_Printed(job_, pages_, dc_))) return E_FAIL;
        if (StartPage(dc_) <= 0) return S_OK;
        // A bitmap's rows are 4-byte aligned; the library's are aligned as it likes.
        const std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
        const unsigned char* bits = image_;
        // At a width of 100 a row has 300 bytes, and the stride is (300 + 3) & ~3 = 300. A library
        // that aligns to 8 bytes delivers 304, so the rows are copied closer together; when both
        // agree, its memory is used directly.
        if (static_cast<std::size_t>(raster_) != stride) {
            packed_.assign(stride * static_cast<std::size_t>(height_), 0);
            for (int y = 0; y < height_; ++y)
                std::memcpy(packed_.data() + stride * static_cast<std::size_t>(y),
                            image_ + static_cast<std::size_t>(raster_) * static_cast<std::size_t>(y),
                            static_cast<std::size_t>(width_) * 3);
            bits = packed_.data();
        }
        // The positive height declares the bottom row as first, just as the printer format
        // delivers it, so the rows need no turning here.
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER),
                          width_,
                          height_,
                          1,
                          24,
                          BI_RGB,
                          static_cast<DWORD>(stride * static_cast<std::size_t>(height_)),
                          0,
                          0,
                          0,
                          0};
        // One bitmap pixel goes to one device pixel without scaling, which fits because print_ToDC
        // chose the page size from the device's own resolution.
        const int set = SetDIBitsToDevice(dc_, 0, 0, static_cast<DWORD>(width_), static_cast<DWORD>(height_),
                                          0, 0, 0, static_cast<UINT>(height_), bits, &info, DIB_RGB_COLORS);
        // Closes the page even when setting the bits failed, so that a started page is not left
        // open in the job.
        EndPage(dc_);
        return set > 0 ? S_OK : E_FAIL;
    }
    int pages() const { return pages_; }

private:
    // Resetting job_ makes a second call harmless: close and the destructor both come here, but
    // EndDoc runs once per job.
    void end_Document() {
        if (job_ > 0) EndDoc(dc_);
        job_ = -1;
    }
    HDC dc_;
    std::vector<unsigned char> packed_;
    com::ComPtr<IPageNotify> notify_;
    int job_ = -1;
    int pages_ = 0;
};

// Needs nothing beyond the base class: pdfwrite writes its own file, and only the way in for the
// PostScript is used.
class CPdfSink final : public CDisplaySinkBase {};

// The local pointer and the query each hold a reference, so the caller ends up with exactly one.
// Lack of memory is returned as a code instead of leaving as an exception.
template <class T, class... Args>
HRESULT make_Sink(IDisplaySink** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        com::ComPtr<T> sink = com::make_object<T>(std::forward<Args>(args)...);
        return sink->QueryInterface(IID_PPV_ARGS(out));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT create_ImageSink(IUnknown* target, IDisplaySink** out) {
    return make_Sink<CImageSink>(out, target);
}

HRESULT create_PrinterSink(HDC dc, IPageNotify* notify, IDisplaySink** out) {
    if (!dc) return E_INVALIDARG;
    return make_Sink<CPrinterSink>(out, dc, notify);
}

HRESULT create_PdfSink(IDisplaySink** out) {
    return make_Sink<CPdfSink>(out);
}

}  // namespace TavGraph
