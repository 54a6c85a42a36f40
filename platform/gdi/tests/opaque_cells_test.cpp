// Opaque text cells: a row of ExtTextOut rectangles that touch tiles without seams at fractional scales, and
// covers the pixels that the same rectangles filled with Rectangle and the null pen cover.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 460, kHeight = 60;
constexpr int kCells = 40, kLeft = 3, kTop = 21, kBottom = 97;
constexpr COLORREF kCellColour = RGB(255, 0, 0);

struct CellImage {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(kWidth, kHeight, 0xFFFFFF);
    HGDIOBJ old = SelectObject(dc, bm);
    ~CellImage() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    // Read from the image itself: GetPixel would map the point through the context's transform.
    bool painted(int x, int y) const {
        cairo_surface_t* s = gdi::get_BitmapSurface(bm);
        cairo_surface_flush(s);
        const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return (reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF) == 0xFF0000;
    }
};

// What a row of cells covers: its first and last painted column on a line through the cells, the unpainted
// columns between them, and its first and last painted row.
struct Coverage {
    int first = -1, last = -1, gaps = 0, top = -1, bottom = -1;
};

Coverage coverage_Of(const CellImage& img) {
    Coverage c;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (img.painted(x, y)) {
                if (c.top < 0) c.top = y;
                c.bottom = y;
            }
    if (c.top < 0) return c;
    const int row = (c.top + c.bottom) / 2;
    for (int x = 0; x < kWidth; ++x)
        if (img.painted(x, row)) {
            if (c.first < 0) c.first = x;
            c.last = x;
        }
    for (int x = c.first; x <= c.last; ++x)
        if (!img.painted(x, row)) ++c.gaps;
    return c;
}

using DrawCell = std::function<void(HDC, const RECT&)>;

void text_Cell(HDC dc, const RECT& r) {
    ExtTextOutW(dc, r.left, r.top, ETO_OPAQUE, &r, u"x", 1, nullptr);
}
void rectangle_Cell(HDC dc, const RECT& r) {
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

struct Scale {
    const char* name;
    int cellWidth;
    // Draws the row of cells onto the image, through a transform or a metafile played at a fractional size.
    std::function<void(HDC, const std::function<void(HDC)>&)> draw;
};

void PrintTo(const Scale& s, std::ostream* out) {
    *out << s.name;
}

void under_World(HDC dc, const std::function<void(HDC)>& row, float scale) {
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM xf{scale, 0, 0, scale, 0.3f, 0.45f};
    SetWorldTransform(dc, &xf);
    row(dc);
}

// Recorded at one unit a pixel and played onto `percent` of the frame's size.
void played_At(HDC dc, const std::function<void(HDC)>& row, int percent) {
    RECT frame{0, 0, 1200 * 2540 / 96, 120 * 2540 / 96};
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    row(recorder);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    RECT to{0, 0, 1200 * percent / 100, 120 * percent / 100};
    PlayEnhMetaFile(dc, emf, &to);
    DeleteEnhMetaFile(emf);
}

const Scale kScales[] = {
    {"WorldTransform", 27, [](HDC dc, const auto& row) { under_World(dc, row, 0.37f); }},
    {"AnisotropicMapping", 27,
     [](HDC dc, const auto& row) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 37, 37, nullptr);
         row(dc);
     }},
    {"MirroredMapping", 27,
     [](HDC dc, const auto& row) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, -100, 100, nullptr);
         SetViewportExtEx(dc, 37, 37, nullptr);
         SetViewportOrgEx(dc, kWidth - 2, 0, nullptr);
         row(dc);
     }},
    // Sizes at which the played cells used to leave a seam.
    {"PlayedAt38Percent", 22, [](HDC dc, const auto& row) { played_At(dc, row, 38); }},
    {"PlayedAt34Percent", 27, [](HDC dc, const auto& row) { played_At(dc, row, 34); }},
    {"PlayedAt41Percent", 23, [](HDC dc, const auto& row) { played_At(dc, row, 41); }},
};

class OpaqueCells : public ::testing::TestWithParam<Scale> {
protected:
    Coverage row_Of(const DrawCell& cell) {
        const Scale& s = GetParam();
        CellImage img;
        s.draw(img.dc, [&](HDC dc) {
            SetBkColor(dc, kCellColour);
            SetTextColor(dc, kCellColour);
            HBRUSH brush = CreateSolidBrush(kCellColour);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            for (int i = 0; i < kCells; ++i)
                cell(dc, {kLeft + i * s.cellWidth, kTop, kLeft + (i + 1) * s.cellWidth, kBottom});
            SelectObject(dc, oldPen);
            DeleteObject(SelectObject(dc, oldBrush));
        });
        return coverage_Of(img);
    }
};

TEST_P(OpaqueCells, TileWithoutSeamsAndCoverWhatRectanglesCover) {
    const Coverage t = row_Of(text_Cell), b = row_Of(rectangle_Cell);
    ASSERT_GE(t.first, 0) << "no cell was painted";
    EXPECT_EQ(t.gaps, 0) << "unpainted columns between " << t.first << " and " << t.last;
    EXPECT_EQ(b.gaps, 0);
    EXPECT_EQ(t.first, b.first);
    EXPECT_EQ(t.last, b.last);
    EXPECT_EQ(t.top, b.top);
    EXPECT_EQ(t.bottom, b.bottom);
}

INSTANTIATE_TEST_SUITE_P(Scales, OpaqueCells, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
