/*
 * Fills a rectangle with repeated copies of a picture. At each draw CTiledImage picks one of three
 * renderers from the state of the canvas, hands it the picture's rows, which stay the image's own,
 * and lets it draw. The base class cuts the rectangle into pieces and passes each to draw_Tile as
 * a target on the device and a source in tile units, which scaled() turns into picture pixels. A
 * changed source or tile size calls prepare, where the fast renderer throws its cached tile away;
 * the tile size must be set before drawing.
 */
#include "TavCore/canvas/CTiledImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Pixelon/pixels/PixelOps.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/record/images/CImage.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

// Cuts work into a power of two of parts, at least as many as the budget asks for, with rows
// taking the odd factor. Three times the budget gives n = 3, k = 2 and 2 by 2 parts; twice the
// budget gives k = 1, one column and two rows.
TileSplit split_ForBudget(int64_t bytes, int64_t budget) {
    TileSplit split;
    if (budget <= 0 || bytes <= budget) return split;
    const int64_t n = (bytes + budget - 1) / budget;
    int k = 0;
    while ((int64_t{1} << k) < n)
        ++k;
    split.columns = 1 << (k / 2);
    split.rows = 1 << (k - k / 2);
    return split;
}

void CBitmapRenderer::set_Source(BYTE* const* rows, LONG width, LONG height) {
    // An unchanged source returns early so that a cached tile survives from one draw to the next.
    // The rows are compared by pointer, not by their pixels.
    if (rows == rows_ && width == width_ && height == height_) return;
    rows_ = rows;
    width_ = width;
    height_ = height;
    prepare();
}

void CBitmapRenderer::set_TileSize(LONG width, LONG height) {
    if (tile_.cx == width && tile_.cy == height) return;
    tile_ = SIZE{width, height};
    prepare();
}

bool CBitmapRenderer::draw(HDC dc, const CanvasRect& rect) {
    dc_ = dc;
    // A failed piece makes the result false, but the remaining pieces are still drawn.
    bool ok = true;
    for_Each_Tile(rect, offset_, tile_,
                  [&](const TilePiece& piece) { ok = draw_Tile(piece.target, piece.source) && ok; });
    return ok;
}

CFastRenderer::~CFastRenderer() {
    if (cache_) DeleteObject(cache_);
}

void CFastRenderer::prepare() {
    if (cache_) DeleteObject(cache_);
    cache_ = nullptr;
}

bool CFastRenderer::make_Cache(HDC dc) {
    if (!rows_ || width_ < 1 || height_ < 1 || tile_.cx < 1 || tile_.cy < 1) return false;
    cache_ = CreateCompatibleBitmap(dc, tile_.cx, tile_.cy);
    if (!cache_) return false;
    // StretchDIBits needs one contiguous block, while the rows are separate pointers. Four-byte
    // pixels need no row padding, and the positive height below declares the rows bottom-up, as
    // they come.
    std::vector<BYTE> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (LONG y = 0; y < height_; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4], rows_[y],
                    static_cast<std::size_t>(width_) * 4);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, cache_);
    SetStretchBltMode(memory, COLORONCOLOR);
    // The picture's one-pixel border stays out of the pattern.
    const bool bordered = width_ > 2 && height_ > 2;
    const int drawn = StretchDIBits(memory, 0, 0, tile_.cx, tile_.cy, bordered ? 1 : 0, bordered ? 1 : 0,
                                    bordered ? width_ - 2 : width_, bordered ? height_ - 2 : height_,
                                    pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    // Nothing was copied, so prepare deletes the blank bitmap and draw falls back to the picture's
    // rows. The bitmap has already left the memory context, as deleting it requires.
    if (drawn <= 0) prepare();
    return cache_ != nullptr;
}

bool CFastRenderer::draw(HDC dc, const CanvasRect& rect) {
    if (!dc) return false;
    if (!cache_) make_Cache(dc);
    if (!cache_) {
        memory_ = nullptr;
        return CBitmapRenderer::draw(dc, rect);
    }
    // A non-null memory_ tells draw_Tile to copy from the cache. It lives for this one call, and
    // the cache is selected out again so that prepare can delete it later.
    memory_ = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory_, cache_);
    SetStretchBltMode(dc, COLORONCOLOR);
    const bool ok = CBitmapRenderer::draw(dc, rect);
    SelectObject(memory_, old);
    DeleteDC(memory_);
    memory_ = nullptr;
    return ok;
}

bool CFastRenderer::draw_Tile(const CanvasRect& target, const CanvasRect& source) {
    // The cache has the size of a tile, so tile units are its pixels and the copy needs no
    // scaling.
    if (memory_)
        return BitBlt(dc_, target.x, target.y, target.width, target.height, memory_, source.x, source.y,
                      SRCCOPY);
    if (!rows_) return false;
    // No cache: the scaled region straight from the picture's rows.
    const CanvasRect s = scaled(source);
    std::vector<BYTE> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (LONG y = 0; y < height_; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4], rows_[y],
                    static_cast<std::size_t>(width_) * 4);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // In a bottom-up bitmap the source row counts from the bottom, while source.y counts from the
    // top. For a picture 50 high in a tile 100 high, a piece at 20 with height 30 starts at 50 *
    // (100 - 20 - 30) / 100 = 25.
    const LONG bottomRow = tile_.cy ? static_cast<LONG>(static_cast<int64_t>(height_) *
                                                        (tile_.cy - source.y - source.height) / tile_.cy)
                                    : 0;
    return StretchDIBits(dc_, target.x, target.y, target.width, target.height, s.x, bottomRow,
                         std::max<LONG>(s.width, 1), std::max<LONG>(s.height, 1), pixels.data(), &info,
                         DIB_RGB_COLORS, SRCCOPY) > 0;
}

bool COwnerStretchedBitmap::draw_Tile(const CanvasRect& target, const CanvasRect& source) {
    if (!rows_ || width_ < 1 || height_ < 1) return false;
    CanvasRect s = scaled(source);
    // The last resampled piece is reused when source origin and target size match, wherever the
    // target lies. Neighbouring whole tiles therefore cost one resampling.
    const bool same = s.x == pieceSource_.x && s.y == pieceSource_.y && pieceSize_.cx == target.width &&
                      pieceSize_.cy == target.height && !piece_.empty();
    if (!same) {
        const int64_t bytes = int64_t{target.width} * target.height * 4;
        const TileSplit split = split_ForBudget(bytes, kBudget);
        // A large target is drawn as smaller ones through this same method. 1024 by 1024 needs
        // 4194304 bytes, twice kBudget, and becomes two rows of 1024 by 512, which then fit.
        if (split.columns * split.rows > 1) {
            bool ok = true;
            for (int row = 0; row < split.rows; ++row) {
                for (int column = 0; column < split.columns; ++column) {
                    // Each part ends where the next begins, so rounding leaves no gap or overlap:
                    // size 10 in 4 parts starts at 0, 2, 5 and 7 with widths 2, 3, 2 and 3.
                    auto cut = [](LONG origin, LONG size, int i, int n) {
                        return std::pair<LONG, LONG>{
                            origin + static_cast<LONG>(int64_t{size} * i / n),
                            static_cast<LONG>(int64_t{size} * (i + 1) / n - int64_t{size} * i / n)};
                    };
                    const auto [tx, tw] = cut(target.x, target.width, column, split.columns);
                    const auto [ty, th] = cut(target.y, target.height, row, split.rows);
                    const auto [sx, sw] = cut(source.x, source.width, column, split.columns);
                    const auto [sy, sh] = cut(source.y, source.height, row, split.rows);
                    log_Debug("Tile: (" + std::to_string(column) + "," + std::to_string(row) + ") of (" +
                              std::to_string(split.columns) + "," + std::to_string(split.rows) + ")");
                    ok = draw_Tile({tx, ty, tw, th}, {sx, sy, sw, sh}) && ok;
                }
            }
            return ok;
        }
        // The region is remembered as it was before the clamping, because the comparison above
        // also uses the unclamped one.
        const CanvasRect asked = s;
        // A thin piece can scale to no pixels at all; it then takes the one before: x 5 with width
        // 0 becomes x 4 with width 1.
        if (s.width < 1) s.width = 1, s.x = std::max<LONG>(s.x - 1, 0);
        if (s.height < 1) s.height = 1, s.y = std::max<LONG>(s.y - 1, 0);
        s.x = std::clamp<LONG>(s.x, 0, width_ - 1);
        s.y = std::clamp<LONG>(s.y, 0, height_ - 1);
        s.width = std::min<LONG>(s.width, width_ - s.x);
        s.height = std::min<LONG>(s.height, height_ - s.y);
        if (target.width < 1 || target.height < 1) return false;
        std::vector<BYTE*> sourceRows(static_cast<std::size_t>(s.height));
        for (LONG y = 0; y < s.height; ++y)
            sourceRows[static_cast<std::size_t>(y)] = row(s.y + y) + static_cast<std::size_t>(s.x) * 4;
        std::vector<BYTE> buffer(static_cast<std::size_t>(target.width) *
                                 static_cast<std::size_t>(target.height) * 4);
        std::vector<BYTE*> targetRows(static_cast<std::size_t>(target.height));
        for (LONG y = 0; y < target.height; ++y)
            targetRows[static_cast<std::size_t>(y)] =
                &buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width) * 4];
        // The stored piece and its key change only after this succeeds, so a failure leaves the
        // earlier piece usable.
        if (!IplResample(targetRows.data(), target.width, target.height, sourceRows.data(), s.width,
                         s.height))
            return false;
        // 24-bit rows padded to four bytes, bottom row first.
        const std::size_t stride = (static_cast<std::size_t>(target.width) * 3 + 3) & ~std::size_t{3};
        piece_.assign(stride * static_cast<std::size_t>(target.height), 0);
        for (LONG y = 0; y < target.height; ++y) {
            const BYTE* from = targetRows[static_cast<std::size_t>(y)];
            BYTE* to = &piece_[stride * static_cast<std::size_t>(target.height - 1 - y)];
            for (LONG x = 0; x < target.width; ++x)
                std::memcpy(to + x * 3, from + x * 4, 3);
        }
        pieceSource_ = asked;
        pieceSize_ = SIZE{target.width, target.height};
        ++made_;
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pieceSize_.cx, pieceSize_.cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int rows = SetDIBitsToDevice(
        dc_, target.x, target.y, static_cast<DWORD>(pieceSize_.cx), static_cast<DWORD>(pieceSize_.cy), 0, 0,
        0, static_cast<UINT>(pieceSize_.cy), piece_.data(), &info, DIB_RGB_COLORS);
    // The call returns the number of rows it set, so fewer than the full height counts as a
    // failure.
    if (rows < pieceSize_.cy) {
        log_LastError("COwnerStretchedBitmap::Draw");
        return false;
    }
    return true;
}

bool CSurfaceRenderer::draw_Tile(const CanvasRect& target, const CanvasRect& source) {
    if (!canvas_ || !rows_) return false;
    CanvasRect s = scaled(source);
    s.width = std::max<LONG>(s.width, 1);
    s.height = std::max<LONG>(s.height, 1);
    s.x = std::clamp<LONG>(s.x, 0, width_ - 1);
    s.y = std::clamp<LONG>(s.y, 0, height_ - 1);
    s.width = std::min<LONG>(s.width, width_ - s.x);
    s.height = std::min<LONG>(s.height, height_ - s.y);
    // The region's bottom row first.
    std::vector<BYTE*> region(static_cast<std::size_t>(s.height));
    // The pointers lead into the picture without copying. For s.y 10 and height 4 they name rows
    // 13, 12, 11 and 10, the order CWinCanvas::DrawBits takes.
    for (LONG y = 0; y < s.height; ++y)
        region[static_cast<std::size_t>(y)] = row(s.y + s.height - 1 - y) + static_cast<std::size_t>(s.x) * 4;
    return canvas_->DrawBits(region.data(), s.width, s.height, &target);
}

namespace {

class CTiledImage final : public com::ComObject<ITiledImage> {
public:
    LONG get_ImageWidth() override { return image_ && image_->is_Loaded() ? image_->get_Width() : 0; }
    LONG get_ImageHeight() override { return image_ && image_->is_Loaded() ? image_->get_Height() : 0; }
    HRESULT load_File(const char16_t* path) override {
        // The old picture goes first, so a null path or a failed load doesn't bring it back.
        image_ = std::make_unique<CImage>();
        return path && image_->load(path) ? S_OK : E_FAIL;
    }
    HRESULT set_TileOffset(LONG x, LONG y) override {
        // All three are kept in step, since the one that draws is chosen only in draw.
        for (CBitmapRenderer* r : renderers())
            r->set_TileOffset(x, y);
        return S_OK;
    }
    HRESULT set_TileSize(LONG width, LONG height) override {
        for (CBitmapRenderer* r : renderers())
            r->set_TileSize(width, height);
        return S_OK;
    }
    HRESULT draw(ICanvasDevice* device, const CanvasRect* rect) override {
        ICanvas* canvas = device ? device->get_Canvas() : nullptr;
        if (!canvas || !rect) return 0;
        CBitmapRenderer* renderer = nullptr;
        // CWinCanvas answers true here outside draft mode when its device has one of the raster
        // abilities Attach looks for. Draft mode then leads to the fast renderer, and a device
        // without those abilities to the quality one.
        if (canvas->UseColor(false)) {
            surface_.set_Surface(canvas);
            renderer = &surface_;
        } else if (canvas->IsDraft()) {
            renderer = &fast_;
        } else {
            renderer = &quality_;
        }
        if (!image_ || !image_->is_Loaded()) return 1;
        // Rows and dimensions must come from the same version of the picture, because the
        // renderers index the rows by these sizes.
        if (canvas->IsDraft())
            renderer->set_Source(image_->get_Data(), image_->get_PreviewWidth(), image_->get_PreviewHeight());
        else
            renderer->set_Source(image_->get_ImageRows(true), image_->get_Width(), image_->get_Height());
        renderer->draw(canvas->GetDC(), *rect);
        return 1;
    }

private:
    std::array<CBitmapRenderer*, 3> renderers() { return {&fast_, &quality_, &surface_}; }

    std::unique_ptr<CImage> image_;
    CFastRenderer fast_;
    COwnerStretchedBitmap quality_;
    CSurfaceRenderer surface_;
};

}  // namespace

ITiledImage* new_TiledImage() {
    auto* image = new (std::nothrow) CTiledImage();
    if (image) image->AddRef();
    return image;
}

}  // namespace TavGraph
