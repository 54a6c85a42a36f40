// Where the tiles of a pattern fall in a rectangle, and how a piece of a tile maps to the picture's pixels.
#pragma once

#include <cstdint>

#include "model/ICanvas.h"

namespace TavGraph {

// A destination piece and the part of the tile it shows, in tile units.
struct TilePiece {
    CanvasRect target;
    CanvasRect source;
};

// Calls `draw(piece)` for every tile piece of the rectangle, row by row; nothing for an empty tile size.
template <class F>
void for_Each_Tile(const CanvasRect& r, POINT offset, SIZE tile, F&& draw) {
    if (tile.cx <= 0 || tile.cy <= 0 || r.width <= 0 || r.height <= 0) return;
    const LONG b = ((offset.y % tile.cy) + tile.cy) % tile.cy;
    const LONG d = ((offset.x % tile.cx) + tile.cx) % tile.cx;
    for (LONG top = r.y, row = b; top < r.y + r.height; top += tile.cy - row, row = 0) {
        const LONG bandHeight = std::min<LONG>(tile.cy - row, r.y + r.height - top);
        for (LONG left = r.x, column = d; left < r.x + r.width; left += tile.cx - column, column = 0) {
            const LONG tileWidth = std::min<LONG>(tile.cx - column, r.x + r.width - left);
            if (tileWidth >= 1 && bandHeight >= 1)
                draw(TilePiece{{left, top, tileWidth, bandHeight}, {column, row, tileWidth, bandHeight}});
        }
    }
}

// A source piece in tile units as picture pixels (64-bit products, truncating division).
inline CanvasRect scale_Source(const CanvasRect& s, SIZE image, SIZE tile) {
    auto scale = [](LONG v, LONG n, LONG d) {
        return d ? static_cast<LONG>(static_cast<int64_t>(v) * n / d) : 0;
    };
    return CanvasRect{scale(s.x, image.cx, tile.cx), scale(s.y, image.cy, tile.cy),
                      scale(s.width, image.cx, tile.cx), scale(s.height, image.cy, tile.cy)};
}

// How a destination larger than the memory budget is split: columns and rows, each a power of two.
struct TileSplit {
    int columns = 1;
    int rows = 1;
};
TileSplit split_ForBudget(int64_t bytes, int64_t budget);

}  // namespace TavGraph
