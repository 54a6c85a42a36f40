// The tiled image object and its three renderers: the fast one that caches the scaled tile as a device
// bitmap, the quality one that resamples each visible piece, and the one that hands pixel rows to the
// surface's DrawBits.
#pragma once

#include <memory>
#include <vector>

#include "TavCore/canvas/TileLayout.h"
#include "model/ITiledImage.h"

namespace TavGraph {

class CBitmapRenderer {
public:
    virtual ~CBitmapRenderer() = default;
    // The picture's rows, bottom row first, 32-bit pixels; not owned.
    void set_Source(BYTE* const* rows, LONG width, LONG height);
    void set_TileOffset(LONG x, LONG y) { offset_ = POINT{x, y}; }
    void set_TileSize(LONG width, LONG height);
    virtual void prepare() {}
    virtual bool draw(HDC dc, const CanvasRect& rect);
    virtual bool draw_Tile(const CanvasRect& target, const CanvasRect& source) = 0;

protected:
    // The picture pixels of a source piece in tile units.
    CanvasRect scaled(const CanvasRect& source) const {
        return scale_Source(source, SIZE{width_, height_}, tile_);
    }
    // A top-down row of the picture.
    BYTE* row(LONG y) const { return rows_[height_ - 1 - y]; }
    BYTE* const* rows_ = nullptr;
    LONG width_ = 0;
    LONG height_ = 0;
    POINT offset_{0, 0};
    SIZE tile_{0, 0};
    HDC dc_ = nullptr;
};

class CFastRenderer final : public CBitmapRenderer {
public:
    ~CFastRenderer() override;
    void prepare() override;
    bool draw(HDC dc, const CanvasRect& rect) override;
    bool draw_Tile(const CanvasRect& target, const CanvasRect& source) override;
    bool make_Cache(HDC dc);

private:
    HBITMAP cache_ = nullptr;
    HDC memory_ = nullptr;
};

class COwnerStretchedBitmap final : public CBitmapRenderer {
public:
    static constexpr int64_t kBudget = 2097152;
    bool draw_Tile(const CanvasRect& target, const CanvasRect& source) override;
    // Pieces resampled since the object was made (the reuse is visible to tests).
    int pieces_Made() const { return made_; }

private:
    std::vector<BYTE> piece_;
    CanvasRect pieceSource_{-1, -1, -1, -1};
    SIZE pieceSize_{0, 0};
    int made_ = 0;
};

class CSurfaceRenderer final : public CBitmapRenderer {
public:
    void set_Surface(ICanvas* canvas) { canvas_ = canvas; }
    bool draw_Tile(const CanvasRect& target, const CanvasRect& source) override;

private:
    ICanvas* canvas_ = nullptr;
};

// With one reference, or null.
ITiledImage* new_TiledImage();

}  // namespace TavGraph
