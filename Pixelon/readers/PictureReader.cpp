// The reader that renders an OLE picture band by band into 32-bit rows, fitted into a box when one is given.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Pixelon/readers/ImageAdapters.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/picture.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// The bytes of pixels one band holds at most (a band has at least one row).
constexpr std::uint64_t kBandBytes = 0xC00000;

// Holds the picture and draws it on demand: open fixes the output size and scale, read_Rows copies
// rows out of pixels_, and render_Band refills pixels_ once position_ passes the band held there.
// Reading only moves forward; another open is the way back to row 0.
class CImageReaderOnPicture final : public com::ComObject<IImageReader> {
public:
    CImageReaderOnPicture(int maxWidth, int maxHeight)
        : maxWidth_(std::max(0, maxWidth)), maxHeight_(std::max(0, maxHeight)) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        if (screen) ReleaseDC(nullptr, screen);
        if (!dc_) throw E_OUTOFMEMORY;
    }
    ~CImageReaderOnPicture() override {
        close();
        free_Band();
        DeleteDC(dc_);
    }

    HRESULT open(IUnknown* source) override {
        close();
        if (!source) return E_INVALIDARG;
        ComPtr<IPicture> picture;
        HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&picture));
        if (FAILED(hr)) return hr;
        LONG hmWidth = 0, hmHeight = 0;
        if (FAILED(hr = picture->get_Width(&hmWidth)) || FAILED(hr = picture->get_Height(&hmHeight)))
            return hr;
        if (hmWidth <= 0 || hmHeight <= 0) return E_FAIL;
        fit(hmWidth, hmHeight);
        // Rounding can leave a side with no pixels: a 10000 by 10 picture fitted to width 100 gets
        // height MulDiv(10, 100, 10000) = 0 and is refused.
        if (width_ < 1 || height_ < 1) return E_FAIL;
        const std::uint64_t stride = std::uint64_t(width_) * 4;
        // Rounds up, then caps at the image height: width 1000 has a stride of 4000 and gets up to
        // 3146 rows. A stride above kBandBytes still gives one row.
        rowsPerBand_ = int(std::min<std::uint64_t>((std::max(stride, kBandBytes) + stride - 1) / stride,
                                                   std::uint64_t(height_)));
        picture_ = picture;
        hmWidth_ = hmWidth;
        hmHeight_ = hmHeight;
        position_ = 0;
        bandFirst_ = 0;
        bandRows_ = 0;
        return S_OK;
    }
    HRESULT close() override {
        picture_.Reset();
        width_ = height_ = position_ = bandFirst_ = bandRows_ = 0;
        return S_OK;
    }
    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_INVALIDARG;
        if (!picture_) return E_FAIL;
        *width = width_;
        *height = height_;
        return S_OK;
    }
    // Rows come out of the current band until it is used up. The call returns S_OK even when it
    // stops early, at the end or on a band that cannot be rendered, so *done is what tells the
    // caller how many rows are valid.
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override {
        if (!done) return E_INVALIDARG;
        *done = 0;
        if (count && !rows) return E_INVALIDARG;
        while (*done < count && position_ < height_) {
            if (position_ >= bandFirst_ + bandRows_ && !render_Band(position_)) break;
            const int row = position_ - bandFirst_;
            std::memcpy(rows[*done], pixels_.data() + std::size_t(row) * std::size_t(width_) * 4,
                        std::size_t(width_) * 4);
            ++*done;
            ++position_;
        }
        return S_OK;
    }

private:
    // The output size and the pair (num, den) that turns picture units into pixels.
    void fit(LONG hmWidth, LONG hmHeight) {
        // No box: picture units are hundredths of a millimetre, 2540 to the inch, so 2540 units at
        // 96 dpi become 96 pixels.
        if (!maxWidth_ && !maxHeight_) {
            const int dpiX = GetDeviceCaps(dc_, LOGPIXELSX), dpiY = GetDeviceCaps(dc_, LOGPIXELSY);
            width_ = MulDiv(hmWidth, dpiX, 2540);
            height_ = MulDiv(hmHeight, dpiY, 2540);
            num_ = dpiX, den_ = 2540;
        } else if (!maxWidth_) {
            height_ = maxHeight_, width_ = MulDiv(hmWidth, maxHeight_, hmHeight);
            num_ = maxHeight_, den_ = hmHeight;
        } else if (!maxHeight_ || maxWidth_ < MulDiv(hmWidth, maxHeight_, hmHeight)) {
            // The width is the tighter limit: 5080 by 2540 in a 100 by 100 box would be 200 wide
            // at full height, so width 100 rules, the height becomes 50 and the scale is 100 /
            // 5080.
            width_ = maxWidth_, height_ = MulDiv(hmHeight, maxWidth_, hmWidth);
            num_ = maxWidth_, den_ = hmWidth;
        } else {
            width_ = MulDiv(hmWidth, maxHeight_, hmHeight), height_ = maxHeight_;
            num_ = maxHeight_, den_ = hmHeight;
        }
    }

    void free_Band() {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        bitmapRows_ = bitmapWidth_ = 0;
    }

    // Renders the band that starts at the row; a failed rendering delivers no rows.
    bool render_Band(int first) {
        const int rows = std::min(rowsPerBand_, height_ - first);
        if (!bitmap_ || bitmapWidth_ < width_ || bitmapRows_ < rows) {
            free_Band();
            HDC screen = GetDC(nullptr);
            // Made from the screen DC because a fresh memory DC holds a monochrome bitmap, and one
            // compatible with it would be monochrome too.
            bitmap_ = CreateCompatibleBitmap(screen, width_, rows);
            if (screen) ReleaseDC(nullptr, screen);
            if (!bitmap_) return false;
            bitmapWidth_ = width_, bitmapRows_ = rows;
        }
        HGDIOBJ old = SelectObject(dc_, bitmap_);
        // The band's part of the picture, in picture units, clipped to the picture.
        const LONG top = std::min<LONG>(MulDiv(first, den_, num_), hmHeight_);
        const LONG bottom = std::min<LONG>(MulDiv(first + rows, den_, num_), hmHeight_);
        const LONG right = std::min<LONG>(MulDiv(width_, den_, num_), hmWidth_);
        // Outside the picture, and under a transparent one, the band is white.
        PatBlt(dc_, 0, 0, width_, rows, WHITENESS);
        bool rendered = true;
        if (bottom > top) {
            // Back from picture units to pixels, relative to the band: at 96 / 2540 a band at row
            // 3146 has top 83238, which maps back to 3146 and gives pixelTop 0.
            const int pixelTop = MulDiv(top, num_, den_) - first;
            const int pixelHeight = MulDiv(bottom - top, num_, den_);
            const int pixelWidth = MulDiv(right, num_, den_);
            // OLE pictures measure y upwards from the bottom edge, so the source starts at
            // hmHeight_ - top and its height is negative.
            rendered = SUCCEEDED(picture_->Render(dc_, 0, pixelTop, pixelWidth, pixelHeight, 0,
                                                  hmHeight_ - top, right, -(bottom - top), nullptr));
        }
        // GetDIBits requires a bitmap that is not selected into a DC.
        SelectObject(dc_, old);
        if (!rendered) return false;
        BITMAPINFO info{};
        // The negative height asks for top-down rows, so row 0 of pixels_ is the top of the band.
        // At 32 bits a row needs no padding and is width_ * 4 bytes.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -rows, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        pixels_.resize(std::size_t(width_) * 4 * std::size_t(rows));
        if (GetDIBits(dc_, bitmap_, 0, UINT(rows), pixels_.data(), &info, DIB_RGB_COLORS) != rows)
            return false;
        // The device's blue, green, red become the library's red, green, blue.
        for (std::size_t i = 0; i < pixels_.size(); i += 4)
            std::swap(pixels_[i], pixels_[i + 2]);
        // Set only on success: after a failure position_ still lies past the old band, and the
        // next read_Rows tries this one again.
        bandFirst_ = first;
        bandRows_ = rows;
        return true;
    }

    int maxWidth_, maxHeight_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    int bitmapWidth_ = 0, bitmapRows_ = 0;
    ComPtr<IPicture> picture_;
    LONG hmWidth_ = 0, hmHeight_ = 0;
    int width_ = 0, height_ = 0;
    int num_ = 1, den_ = 1;
    int rowsPerBand_ = 1;
    int position_ = 0;
    // pixels_ holds bandRows_ rows from bandFirst_ on; zero rows force a rendering at the next
    // read.
    int bandFirst_ = 0, bandRows_ = 0;
    std::vector<BYTE> pixels_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageReaderOnPicture(IImageReader** out, int maxWidth, int maxHeight) {
    return com::create_object<pixelon::CImageReaderOnPicture, com::FailureAs<E_INVALIDARG>>(out, maxWidth,
                                                                                            maxHeight);
}
