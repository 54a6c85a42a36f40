/*
 * Draws the content through a bitmap kept in thumbnail_, so repeated drawing at one scale does not
 * render the content again. Render works out the pixel size of the whole content, has
 * make_Thumbnail build the bitmap when the kept one has another size, and copies the requested
 * section from it. New or changed content empties the cache, and the next Render fills it.
 */
#include "TavCommon/pictures/CTavThumbnail.h"

#include "TavCommon/CommonLog.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"

namespace {

constexpr const char* kFile = "TavThumbnail";
// The largest thumbnail side; the content is drawn at twice that.
constexpr LONG kMaxSide = 16384;

// A memory context on a new bitmap compatible with a device context; both go with it.
class CMemoryBitmap {
public:
    // The bitmap is made for hdc, not for the new memory context, which starts with a monochrome
    // bitmap and would yield another one. old_ is set only when both objects exist and the
    // selection worked.
    CMemoryBitmap(HDC hdc, int width, int height)
        : dc_(CreateCompatibleDC(hdc)), bitmap_(CreateCompatibleBitmap(hdc, width, height)) {
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~CMemoryBitmap() {
        // The bitmap has to be out of the context before it is deleted.
        if (old_) SelectObject(dc_, old_);
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
    }
    CMemoryBitmap(const CMemoryBitmap&) = delete;
    CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;

    explicit operator bool() const { return old_ != nullptr; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

bool has_Size(GpImage* image, LONG width, LONG height) {
    UINT w = 0, h = 0;
    return image && GdipGetImageWidth(image, &w) == Ok && GdipGetImageHeight(image, &h) == Ok &&
           static_cast<LONG>(w) == width && static_cast<LONG>(h) == height;
}

}  // namespace

HRESULT CTavThumbnail::reset_Picture(IPicture* content) {
    const HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    thumbnail_.reset();
    return hr;
}

HRESULT CTavThumbnail::PictureChanged() {
    thumbnail_.reset();
    return CTavPictureAdaptor::PictureChanged();
}

HRESULT CTavThumbnail::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                              OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                              const RECT*) {
    LONG W = 0, H = 0;
    if (FAILED(GetPicture()->get_Width(&W)) || FAILED(GetPicture()->get_Height(&H))) return S_OK;
    // The whole content at the requested scale.
    const LONG width = MulDiv(W, cx, cxSrc), height = MulDiv(H, cy, -cySrc);
    // This also stops a zero source size, for which MulDiv returns -1.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return S_OK;
    // Only the size is compared, so another section at the same scale reuses the bitmap. Content
    // 10000 wide with cx = 200 and cxSrc = 5000 needs 400 pixels; xSrc = 2500 then starts at pixel
    // 100.
    if (!has_Size(thumbnail_.obj, width, height)) make_Thumbnail(hdc, width, height);
    if (!thumbnail_) return S_OK;
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(hdc, &graphics) != Ok) return S_OK;
    GdipDrawImageRectRectI(graphics, thumbnail_.obj, x, y, cx, cy, MulDiv(xSrc, cx, cxSrc),
                           MulDiv(H - ySrc, cy, -cySrc), cx, cy, UnitPixel, nullptr, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    return S_OK;
}

void CTavThumbnail::make_Thumbnail(HDC hdc, LONG width, LONG height) {
    // Emptied first, so each early return below leaves no thumbnail and Render draws nothing.
    thumbnail_.reset();
    LONG W = 0, H = 0;
    GetPicture()->get_Width(&W);
    GetPicture()->get_Height(&H);
    // The content is drawn at twice the size and then scaled down smoothly.
    const int bigWidth = 2 * width + 1, bigHeight = 2 * height + 1;
    CMemoryBitmap big(hdc, bigWidth, bigHeight);
    if (!big) {
        common::log_Failed(kFile);
        return;
    }
    const RECT all{0, 0, bigWidth, bigHeight};
    // A new bitmap has undefined pixels, and content may leave parts of its area undrawn.
    FillRect(big.dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    // Starting at H with height -H covers the whole content from its top down.
    const HRESULT hr = GetPicture()->Render(big.dc(), 0, 0, bigWidth, bigHeight, 0, H, W, -H, nullptr);
    if (FAILED(hr)) {
        common::log_Failure(kFile, hr);
        return;
    }
    GpBitmap* bitmap = nullptr;
    const auto palette = static_cast<HPALETTE>(GetCurrentObject(hdc, OBJ_PAL));
    if (GdipCreateBitmapFromHBITMAP(big.bitmap(), palette, &bitmap) != Ok) {
        common::log_Failed(kFile);
        return;
    }
    GpImage* thumbnail = nullptr;
    if (GdipGetImageThumbnail(bitmap, static_cast<UINT>(width), static_cast<UINT>(height), &thumbnail,
                              nullptr, nullptr) == Ok)
        thumbnail_.reset(thumbnail);
    else
        common::log_Failed(kFile);
    // The thumbnail is an image of its own, so the large one is released whether or not scaling
    // worked.
    GdipDisposeImage(bitmap);
}
