// GDI+ objects over cairo: matrices, regions, clipping, brushes, images and text.
#include <gtest/gtest.h>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdiplus.h"

namespace {

// Draws with GDI+ calls on a 64 x 64 image and reads single pixels back through GDI. A Canvas
// selects the image into a memory context and then opens the graphics on that context, so what is
// drawn through g shows up in at(). Members are set up in declaration order and undone backwards,
// with the bitmap deselected before it is deleted. The clip and gradient tests count on an undrawn
// pixel being white.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(64, 64);
    HGDIOBJ old = SelectObject(dc, bm);
    GpGraphics* g = nullptr;
    Canvas() { GdipCreateFromHDC(dc, &g); }
    ~Canvas() {
        GdipDeleteGraphics(g);
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST(GdiPlus, MatrixOrderPrependsAndAppends) {
    GpMatrix* m = nullptr;
    GdipCreateMatrix(&m);
    GdipTranslateMatrix(m, 10, 0, MatrixOrderAppend);
    GdipScaleMatrix(m, 2, 2, MatrixOrderPrepend);  // scale first, then translate
    GpPoint p{1, 1};
    GdipTransformMatrixPointsI(m, &p, 1);
    // (1, 1) doubles to (2, 2) and then moves to (12, 2); translating first would give an X of 22.
    EXPECT_EQ(p.X, 12);
    EXPECT_EQ(p.Y, 2);
    GdipInvertMatrix(m);
    GdipTransformMatrixPointsI(m, &p, 1);
    EXPECT_EQ(p.X, 1);
    GdipDeleteMatrix(m);
}

TEST(GdiPlus, ClipRegionsCombineAndBound) {
    Canvas c;
    GdipSetClipRectI(c.g, 0, 0, 40, 40, CombineModeReplace);
    // Cutting 20..60 out of 0..40 leaves an L: (10, 10) is in it, (30, 30) in the cut-out and (50,
    // 5) outside both rectangles.
    GdipSetClipRectI(c.g, 20, 20, 40, 40, CombineModeExclude);
    GpSolidFill* b = nullptr;
    GdipCreateSolidFill(0xFF000000, &b);
    GdipFillRectangleI(c.g, b, 0, 0, 64, 64);
    EXPECT_EQ(c.at(10, 10), 0u);
    EXPECT_EQ(c.at(30, 30), 0xFFFFFFu);
    EXPECT_EQ(c.at(50, 5), 0xFFFFFFu);
    GpRegion* r = nullptr;
    GdipCreateRegion(&r);
    GdipGetClip(c.g, r);
    GpRect box{};
    GdipGetRegionBoundsI(r, c.g, &box);
    // The strip above y = 20 still runs from 0 to 40, so the cut does not narrow the bounds.
    EXPECT_EQ(box.Width, 40);
    GdipDeleteRegion(r);
    GdipDeleteBrush(b);
}

TEST(GdiPlus, ImageAttributesRemapAColour) {
    Canvas c;
    ARGB px[4] = {0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF};
    GpBitmap* bm = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(px), &bm), Ok);
    GpImageAttributes* a = nullptr;
    GdipCreateImageAttributes(&a);
    ColorMap map{0xFFFFFFFF, 0xFF00FF00};
    GdipSetImageAttributesRemapTable(a, ColorAdjustTypeDefault, TRUE, 1, &map);
    GdipSetInterpolationMode(c.g, InterpolationModeNearestNeighbor);
    // A source pixel covers a 10 x 10 block, so x = 4 reads the first column and x = 15 the
    // second, whose blue is not in the map and stays.
    EXPECT_EQ(GdipDrawImageRectRectI(c.g, bm, 0, 0, 20, 20, 0, 0, 2, 2, UnitPixel, a, nullptr, nullptr), Ok);
    EXPECT_EQ(c.at(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(c.at(15, 4), RGB(0, 0, 255));
    GdipDisposeImageAttributes(a);
    GdipDisposeImage(bm);
}

TEST(GdiPlus, IndexedBitmapsTakeANewPalette) {
    BYTE bits[4] = {0x80, 0, 0, 0};  // 1 x 1 pixel set, rows of 4 bytes
    GpBitmap* bm = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 4, PixelFormat1bppIndexed, bits, &bm), Ok);
    // ColorPalette declares room for one entry; the member behind it serves as entry 1.
    struct {
        ColorPalette p;
        ARGB more;
    } pal{{0, 2, {0xFFFF0000}}, 0xFFFFFF00};
    GdipSetImagePalette(bm, &pal.p);
    ARGB c0 = 0, c1 = 0;
    GdipBitmapGetPixel(bm, 0, 0, &c0);
    GdipBitmapGetPixel(bm, 1, 0, &c1);
    // 0x80 sets the leftmost bit, so pixel 0 has index 1 and pixel 1 has index 0.
    EXPECT_EQ(c0, 0xFFFFFF00u);
    EXPECT_EQ(c1, 0xFFFF0000u);
    GdipDisposeImage(bm);
}

TEST(GdiPlus, DriverStringsDrawAndMeasure) {
    Canvas c;
    GpFontFamily* fam = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&fam), Ok);
    GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(fam, 20, FontStyleRegular, UnitPixel, &font), Ok);
    GpSolidFill* b = nullptr;
    GdipCreateSolidFill(0xFF000000, &b);
    const WCHAR text[] = u"\u2588";
    PointF pos{10, 30};
    EXPECT_EQ(GdipDrawDriverString(c.g, text, 1, font, b, &pos, DriverStringOptionsCmapLookup, nullptr), Ok);
    RectF box{};
    GdipMeasureDriverString(c.g, text, 1, font, &pos, DriverStringOptionsCmapLookup, nullptr, &box);
    EXPECT_NEAR(box.X, 10, 0.5);
    EXPECT_GT(box.Width, 5);
    // The full block has ink at its middle, and y = 25 lies five pixels above the baseline at 30.
    EXPECT_LT(GetRValue(c.at(static_cast<int>(box.X + box.Width / 2), 25)), 100);
    GdipDeleteBrush(b);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(fam);
}

TEST(GdiPlus, PathGradientsBlendFromTheCentre) {
    Canvas c;
    GpPoint pts[3] = {{0, 0}, {60, 0}, {0, 60}};
    GpPathGradient* b = nullptr;
    ASSERT_EQ(GdipCreatePathGradientI(pts, 3, WrapModeClamp, &b), Ok);
    ARGB around[3] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    INT n = 3;
    GdipSetPathGradientSurroundColorsWithCount(b, around, &n);
    GdipSetPathGradientCenterColor(b, 0xFF0000FF);
    GdipFillRectangleI(c.g, b, 0, 0, 64, 64);
    // (20, 20) is the mean of the three corners, the default centre of the gradient; (2, 2) lies
    // close to a red corner.
    const COLORREF centre = c.at(20, 20), corner = c.at(2, 2);
    EXPECT_GT(GetBValue(centre), 150);
    EXPECT_GT(GetRValue(corner), 150);
    EXPECT_EQ(c.at(50, 50), 0xFFFFFFu);  // outside the triangle
    GdipDeleteBrush(b);
}

}  // namespace
