// Tile placement, the quality renderer's memory split and the anti-aliased pixel copy.
#include <gtest/gtest.h>

#include <vector>

#include "TavCore/canvas/CTiledImage.h"
#include "TavCore/canvas/PixelCopy.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {
namespace {

struct Piece {
    LONG x, width, column;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> row_Of(const CanvasRect& r, POINT offset, SIZE tile) {
    std::vector<Piece> out;
    for_Each_Tile(r, offset, tile, [&](const TilePiece& p) {
        if (p.target.y == r.y) out.push_back({p.target.x, p.target.width, p.source.x});
    });
    return out;
}

// The source column is the offset modulo the tile width, counted from the rectangle's left edge.
// Offset 30 starts at column 30 with 70 pixels left in the tile; -30 wraps to column 70 instead of
// a negative one. A tile with zero width or a negative height gives no pieces.
TEST(TiledImage, TilesFollowTheOffsetModuloTheTile) {
    struct Case {
        POINT offset;
        SIZE tile;
        CanvasRect rect;
        std::vector<Piece> row;
    } cases[] = {
        {{30, 0}, {100, 50}, {0, 0, 250, 50}, {{0, 70, 30}, {70, 100, 0}, {170, 80, 0}}},
        {{-30, 0}, {100, 50}, {0, 0, 250, 50}, {{0, 30, 70}, {30, 100, 0}, {130, 100, 0}, {230, 20, 0}}},
        {{0, 0}, {100, 50}, {5, 0, 40, 50}, {{5, 40, 0}}},
        {{130, 0}, {100, 50}, {0, 0, 50, 50}, {{0, 50, 30}}},
        {{0, 0}, {0, 50}, {0, 0, 250, 50}, {}},
        {{0, 0}, {100, -1}, {0, 0, 250, 50}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_Of(c.rect, c.offset, c.tile), c.row) << c.offset.x << " " << c.tile.cx;

    // Bands: offset y 20 on tiles 50 high over 120 rows gives bands of 30, 50, 40 starting at source row 20.
    std::vector<std::pair<LONG, LONG>> bands;
    for_Each_Tile({0, 0, 10, 120}, {0, 20}, {100, 50},
                  [&](const TilePiece& p) { bands.emplace_back(p.target.height, p.source.y); });
    EXPECT_EQ(bands, (std::vector<std::pair<LONG, LONG>>{{30, 20}, {50, 0}, {40, 0}}));
}

TEST(TiledImage, SourceScalingAndMemorySplit) {
    const CanvasRect s = scale_Source({30, 10, 70, 40}, SIZE{200, 100}, SIZE{100, 50});
    EXPECT_EQ(s.x, 60);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.width, 140);
    EXPECT_EQ(s.height, 80);
    struct Case {
        int64_t bytes;
        int columns, rows;
    } cases[] = {{1000LL * 1000 * 4, 1, 2}, {2097152, 1, 1},       {2097153, 1, 2},
                 {4LL * 2097152, 2, 2},     {5LL * 2097152, 2, 4}, {100, 1, 1}};
    // The expected piece count doubles until a piece fits, rows first and then columns in turn:
    // five budgets need 8 pieces, as each of 4 would still be too big, which gives 2 by 4. Exactly
    // one budget fits in one piece, one byte more does not.
    for (const auto& c : cases) {
        const TileSplit split = split_ForBudget(c.bytes, COwnerStretchedBitmap::kBudget);
        EXPECT_EQ(split.columns, c.columns) << c.bytes;
        EXPECT_EQ(split.rows, c.rows) << c.bytes;
    }
}

TEST(PixelCopy, AntialiasingHalvesAndKeepsUniformColours) {
    struct Case {
        int source, result;
    } sizes[] = {{13, 5}, {3, 0}, {4, 0}, {5, 1}, {2, 0}, {1, 0}, {0, 0}, {-7, 0}};
    // The sizes follow (source - 3) / 2, held at zero: 13 gives 5, while 4 and anything below
    // gives 0.
    for (const auto& c : sizes)
        EXPECT_EQ(antialiased_Size(c.source), c.result) << c.source;
    EXPECT_EQ(antialias_Source(5), 13);

    // Averaging equal pixels has to return the same value; weights that do not add up to the
    // divisor would show as a shifted grey.
    const std::vector<DWORD> grey(13 * 13, 0x00808080);
    int w = 0, h = 0;
    const auto out = antialias_Pixels(grey.data(), 13, 13, w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 5);
    for (DWORD p : out)
        EXPECT_EQ(p, 0x00808080u);

    // A source too small for a block gives an empty copy, not a negative size.
    const std::vector<DWORD> tiny(2 * 2, 0x00FFFFFF);
    // w and h still hold 5 from the call before, so this also checks that they are overwritten.
    const auto none = antialias_Pixels(tiny.data(), 2, 2, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(none.empty());
}

TEST(PixelCopy, CopiesABitmapFlippedAndAntialiased) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 13, 13, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < 13 * 13; ++i)
        pixels[i] = 0x00404040;
    pixels[0] = 0x00FF0000;  // the first stored row is the bottom row
    std::vector<DWORD> out;
    int w = 0, h = 0;
    // The first flag halves, the second flips: a width of 13 shows no halving, and the marked
    // pixel moves from the first stored row to the start of the last row, index 12 × 13.
    ASSERT_TRUE(copy_Pixels(bitmap, out, w, h, false, true));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(out[12 * 13], 0x00FF0000u);
    ASSERT_TRUE(copy_Pixels(bitmap, out, w, h, true, false));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 5);
    // Without the flip the marked pixel stays in the first row, so the last one is plain grey. The
    // mask leaves the top byte out of the comparison.
    EXPECT_EQ(out.back() & 0xFFFFFF, 0x00404040u);
    DeleteObject(bitmap);
}

}  // namespace
}  // namespace TavGraph
