// Device contexts: mapping, saved states, drawing semantics, raster operations, regions, clipping and text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

// Draws on small in-memory bitmaps and reads single pixels, extents or metrics back to pin down
// how the device context functions behave. Image pairs a memory context with its bitmap for the
// length of a scope, and at() reads a pixel through that same context, so its clipping affects
// reads as well. Tests that create pens, brushes or fonts select another object in their place
// before deleting them. The font tests also build tiny font files with a Python script and add
// them to the running process, and one measures from several threads against a result computed
// beforehand.
struct Image {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm;
    HGDIOBJ old;
    // The context is created by its member initializer before this runs, since dc is declared
    // first; the bitmap can then be selected in the body.
    explicit Image(int w = 64, int h = 64, COLORREF bg = 0xFFFFFF) : bm(gdi::CreateImageBitmap(w, h, bg)) {
        old = SelectObject(dc, bm);
    }
    // The bitmap must come out of the context before it can be deleted, so the original one goes
    // back first.
    ~Image() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST(GdiMapping, MetricModesFlipTheYAxisAndScaleByTheDeviceSize) {
    Image img(200, 100);
    SetMapMode(img.dc, MM_LOMETRIC);
    POINT p[2] = {{0, 0}, {100, -100}};  // 10 mm to the right, 10 mm down
    // One unit is 0.1 mm, so 100 units are 10 mm, and 10 / 25.4 * 96 is about 38 pixels. Logical y
    // grows upwards in this mode, so -100 lands at +38.
    ASSERT_TRUE(LPtoDP(img.dc, p, 2));
    EXPECT_EQ(p[0].x, 0);
    EXPECT_NEAR(p[1].x, 38, 1);  // 96 dpi
    EXPECT_NEAR(p[1].y, 38, 1);
    EXPECT_TRUE(DPtoLP(img.dc, p, 2));
    // The points were converted in place, so this starts from whole pixels. One pixel is about 2.6
    // units, which is why the tolerance is 3.
    EXPECT_NEAR(p[1].x, 100, 3);
}

TEST(GdiMapping, ZeroExtentsAreRefusedAndNeverDivide) {
    Image img;
    SetMapMode(img.dc, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(img.dc, 0, 10, nullptr));
    EXPECT_FALSE(SetViewportExtEx(img.dc, 10, 0, nullptr));
    // The second argument is the horizontal divisor, so this asks for a division by zero.
    EXPECT_FALSE(ScaleWindowExtEx(img.dc, 1, 0, 1, 1, nullptr));
    SIZE s;
    GetWindowExtEx(img.dc, &s);
    // The extent still has its starting value of 1, so a refused call leaves no half-applied
    // change and the point below maps to itself.
    EXPECT_EQ(s.cx, 1);
    POINT p{5, 5};
    EXPECT_TRUE(LPtoDP(img.dc, &p, 1));
    EXPECT_EQ(p.x, 5);
}

TEST(GdiMapping, IsotropicKeepsUnitsSquare) {
    Image img(200, 200);
    SetMapMode(img.dc, MM_ISOTROPIC);
    SetWindowExtEx(img.dc, 100, 100, nullptr);
    // Taken as given, 200 by 100 over a window of 100 by 100 would make a unit 2 pixels wide and 1
    // high. The viewport has to be adjusted to make the two scales equal, and the window extent
    // must be set first for that.
    SetViewportExtEx(img.dc, 200, 100, nullptr);
    SIZE v;
    GetViewportExtEx(img.dc, &v);
    EXPECT_EQ(std::abs(v.cx), std::abs(v.cy));
}

TEST(GdiSavedStates, RestoreByRelativeAndAbsoluteLevel) {
    Image img;
    SetTextColor(img.dc, RGB(1, 2, 3));
    EXPECT_EQ(SaveDC(img.dc), 1);
    SetTextColor(img.dc, RGB(4, 5, 6));
    EXPECT_EQ(SaveDC(img.dc), 2);
    SetTextColor(img.dc, RGB(7, 8, 9));
    // A negative level counts back from the newest save, so -1 takes off level 2 and leaves one
    // saved state.
    EXPECT_TRUE(RestoreDC(img.dc, -1));
    EXPECT_EQ(GetTextColor(img.dc), RGB(4, 5, 6));
    // Only one state is left, so going back three has nothing to reach and must not disturb it.
    EXPECT_FALSE(RestoreDC(img.dc, -3));
    // A positive level names the save itself. Restoring level 1 uses it up, which is why the next
    // relative restore fails.
    EXPECT_TRUE(RestoreDC(img.dc, 1));
    EXPECT_EQ(GetTextColor(img.dc), RGB(1, 2, 3));
    EXPECT_FALSE(RestoreDC(img.dc, -1));
}

TEST(GdiDrawing, RectangleLeavesOutTheRightAndBottomEdges) {
    Image img;
    // The context's default pen is black too, so outline and fill look the same and the last
    // covered pixel is 19 in both directions.
    SelectObject(img.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(img.dc, 10, 10, 20, 20);
    EXPECT_EQ(img.at(10, 10), 0u);
    EXPECT_EQ(img.at(19, 19), 0u);
    EXPECT_EQ(img.at(20, 15), 0xFFFFFFu);
    EXPECT_EQ(img.at(15, 20), 0xFFFFFFu);
}

TEST(GdiDrawing, EdgesDrawOuterAndInnerLinesAndAdjustTheRectangle) {
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), highlight = GetSysColor(COLOR_3DHIGHLIGHT);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    ASSERT_NE(shadow, highlight);
    // The outer colours belong to the outermost one-pixel line, the inner ones to the line one
    // pixel further in. Each is split into a top-left and a bottom-right half.
    struct Case {
        UINT edge;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    for (const Case& c :
         {Case{EDGE_ETCHED, shadow, highlight, highlight, shadow}, Case{EDGE_BUMP, light, dark, dark, light},
          Case{EDGE_RAISED, light, dark, highlight, shadow},
          Case{EDGE_SUNKEN, shadow, highlight, dark, light}}) {
        SCOPED_TRACE(c.edge);
        Image img(24, 24, 0x123456);
        RECT r{0, 0, 24, 24};
        // BF_ADJUST moves each side in by the two lines drawn, turning 0..24 into 2..22.
        ASSERT_TRUE(DrawEdge(img.dc, &r, c.edge, BF_RECT | BF_ADJUST));
        EXPECT_EQ(r.left, 2);
        EXPECT_EQ(r.top, 2);
        EXPECT_EQ(r.right, 22);
        EXPECT_EQ(r.bottom, 22);
        EXPECT_EQ(img.at(0, 0), c.outerTopLeft);
        EXPECT_EQ(img.at(12, 0), c.outerTopLeft);
        EXPECT_EQ(img.at(0, 12), c.outerTopLeft);
        // The bottom and right lines run over the corners they share with the top and left lines.
        EXPECT_EQ(img.at(23, 0), c.outerBottomRight);
        EXPECT_EQ(img.at(0, 23), c.outerBottomRight);
        EXPECT_EQ(img.at(23, 23), c.outerBottomRight);
        EXPECT_EQ(img.at(1, 1), c.innerTopLeft);
        EXPECT_EQ(img.at(22, 12), c.innerBottomRight);
        EXPECT_EQ(img.at(12, 22), c.innerBottomRight);
        // These two pixels are the first inside both lines. BF_MIDDLE is not passed, so the
        // interior keeps the bitmap's background.
        EXPECT_EQ(img.at(2, 2), 0x123456u);
        EXPECT_EQ(img.at(21, 21), 0x123456u);
    }
}

TEST(GdiDrawing, EdgesDrawOnlyTheFlaggedSidesAndKeepTheRectangleWithoutAdjust) {
    Image img(10, 10, 0x123456);
    RECT r{0, 0, 10, 10};
    // The left and bottom sides are not flagged, so their pixels must keep the background, and
    // without BF_ADJUST the rectangle stays as it was.
    ASSERT_TRUE(DrawEdge(img.dc, &r, EDGE_ETCHED, BF_TOP | BF_RIGHT));
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(img.at(4, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(img.at(9, 4), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(img.at(0, 4), 0x123456u);
    EXPECT_EQ(img.at(4, 9), 0x123456u);
    EXPECT_FALSE(DrawEdge(img.dc, nullptr, EDGE_ETCHED, BF_RECT));
    EXPECT_FALSE(DrawEdge(nullptr, &r, EDGE_ETCHED, BF_RECT));
}

TEST(GdiDrawing, StyledPenGapsShowTheBackgroundInOpaqueMode) {
    Image img;
    HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    SelectObject(img.dc, pen);
    SetBkColor(img.dc, RGB(0, 0, 255));
    MoveToEx(img.dc, 0, 30, nullptr);
    // The background mode is left at its default, OPAQUE, so the gaps between dashes are painted
    // in the background colour instead of being skipped.
    LineTo(img.dc, 60, 30);
    int red = 0, blue = 0;
    for (int x = 0; x < 48; ++x) {
        red += img.at(x, 30) == RGB(255, 0, 0);
        blue += img.at(x, 30) == RGB(0, 0, 255);
    }
    // The bounds are loose so that the test needs both colours in the line without fixing exact
    // dash lengths.
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 5);
    SelectObject(img.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiRasterOperations, BinaryOperationsCombinePenAndDestination) {
    struct Case {
        int rop2;
        COLORREF dst, pen, expected;
    };
    // Each channel is combined bit by bit. NOT turns 10 into 255 - 10 = 245, XOR turns 0xF0 and
    // 0xFF into 0x0F, and AND turns 0xF0 and 0x3C into 0x30.
    const Case cases[] = {{R2_NOT, RGB(10, 20, 30), 0, RGB(245, 235, 225)},
                          {R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
                          {R2_MASKPEN, RGB(0xF0, 0xF0, 0xF0), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x30, 0x30)},
                          {R2_NOP, RGB(9, 9, 9), RGB(1, 1, 1), RGB(9, 9, 9)}};
    for (const auto& c : cases) {
        Image img(16, 16, c.dst);
        HBRUSH b = CreateSolidBrush(c.pen);
        SelectObject(img.dc, b);
        // With no outline, only the brush reaches the pixels, so the case's pen colour is applied
        // through the fill. A rectangle without an outline also ends one pixel earlier, hence 17
        // for a 16-pixel bitmap.
        SelectObject(img.dc, GetStockObject(NULL_PEN));
        SetROP2(img.dc, c.rop2);
        Rectangle(img.dc, 0, 0, 17, 17);
        EXPECT_EQ(img.at(8, 8), c.expected) << "rop2 " << c.rop2;
        SelectObject(img.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
    }
}

TEST(GdiRasterOperations, TernaryOperationsOfBitBlt) {
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // Source 0x0F0F0F over destination 0x336699 with a pattern of 0xFF0000.
    const Case cases[] = {{SRCCOPY, RGB(0x0F, 0x0F, 0x0F)},
                          {SRCAND, RGB(0x03, 0x06, 0x09)},
                          {SRCPAINT, RGB(0x3F, 0x6F, 0x9F)},
                          {SRCINVERT, RGB(0x3C, 0x69, 0x96)},
                          {NOTSRCCOPY, RGB(0xF0, 0xF0, 0xF0)},
                          {DSTINVERT, RGB(0xCC, 0x99, 0x66)},
                          {PATCOPY, RGB(0xFF, 0x00, 0x00)},
                          {PATINVERT, RGB(0xCC, 0x66, 0x99)},
                          {BLACKNESS, 0},
                          {WHITENESS, 0xFFFFFF}};
    Image src(8, 8, RGB(0x0F, 0x0F, 0x0F));
    for (const auto& c : cases) {
        // Every case needs a fresh destination because the previous blit has overwritten its
        // pixels; the source is only read and can be shared.
        Image dst(8, 8, RGB(0x33, 0x66, 0x99));
        HBRUSH b = CreateSolidBrush(RGB(0xFF, 0, 0));
        SelectObject(dst.dc, b);
        // The pattern is whatever brush is selected in the destination. For red, SRCAND gives 0x33
        // & 0x0F = 0x03 and PATINVERT gives 0x33 ^ 0xFF = 0xCC.
        EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.at(4, 4), c.expected) << std::hex << c.rop;
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
    }
}

TEST(GdiRasterOperations, InvertingTwiceRestoresThePixels) {
    Image img(16, 16, RGB(12, 200, 99));
    RECT r{2, 2, 10, 10};
    InvertRect(img.dc, &r);
    // Each channel becomes 255 minus itself: 12 to 243, 200 to 55 and 99 to 156.
    EXPECT_EQ(img.at(5, 5), RGB(243, 55, 156));
    InvertRect(img.dc, &r);
    EXPECT_EQ(img.at(5, 5), RGB(12, 200, 99));
}

TEST(GdiRasterOperations, MonochromeSourcesTakeTheDestinationColours) {
    Image dst(8, 8);
    HDC mono = CreateCompatibleDC(nullptr);
    // A new memory context holds a one-bit bitmap, so a bitmap compatible with it is monochrome as
    // well.
    HBITMAP bm = CreateCompatibleBitmap(mono, 8, 8);  // monochrome, black
    HGDIOBJ old = SelectObject(mono, bm);
    // The colours are set on the destination because that is where the blit looks them up. A 0 bit
    // takes the text colour and a 1 bit the background colour, so the black source comes out red.
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 255, 0));
    BitBlt(dst.dc, 0, 0, 8, 8, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.at(3, 3), RGB(255, 0, 0));
    SelectObject(mono, old);
    DeleteObject(bm);
    DeleteDC(mono);
}

TEST(GdiRegions, CombineModes) {
    // CombineRgn writes into an existing region, so r starts out empty and is overwritten by each
    // case.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        POINT in, out;
    };
    // The squares overlap from 5 up to 10. The point (7, 7) lies in both, (2, 2) only in a, (12,
    // 12) only in b, and (12, 2) in neither, although it is inside the bounding box of the union.
    const Case cases[] = {{RGN_AND, {7, 7}, {2, 2}},
                          {RGN_OR, {12, 12}, {12, 2}},
                          {RGN_XOR, {2, 2}, {7, 7}},
                          {RGN_DIFF, {2, 2}, {12, 12}}};
    for (const auto& c : cases) {
        EXPECT_NE(CombineRgn(r, a, b, c.mode), ERROR);
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    RECT box;
    CombineRgn(r, a, b, RGN_OR);
    // Two offset squares cannot be described by one rectangle, so the union is complex while its
    // box runs from 0 to 15.
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 15);
    for (HRGN h : {a, b, r})
        DeleteObject(h);
}

TEST(GdiRegions, RegionDataThatLiesAboutItsCountIsRefused) {
    struct {
        RGNDATAHEADER h;
        RECT r[1];
    } data{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1000, 16, {0, 0, 1, 1}}, {{0, 0, 1, 1}}};
    // The buffer holds one 16-byte rectangle after the header, whereas 1000 would need 16000
    // bytes.
    EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data)), nullptr);
    // Only the count changes, so success now shows that the count was the reason for the refusal.
    data.h.nCount = 1;
    HRGN ok = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
    EXPECT_NE(ok, nullptr);
    DeleteObject(ok);
}

TEST(GdiClipping, IntersectClipRectLimitsDrawingAndSaveRestoreBringsItBack) {
    Image img(32, 32);
    // The clip set next can only be narrowed by further intersections; the saved state is what
    // brings the full area back.
    SaveDC(img.dc);
    IntersectClipRect(img.dc, 0, 0, 10, 10);
    RECT box;
    EXPECT_EQ(GetClipBox(img.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    RECT all{0, 0, 32, 32};
    FillRect(img.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(img.at(20, 20), static_cast<COLORREF>(CLR_INVALID));  // outside the clip
    // Pixels outside the clip cannot be read, so the clip has to be lifted before the test can see
    // that (20, 20) stayed white.
    RestoreDC(img.dc, -1);
    GetClipBox(img.dc, &box);
    EXPECT_EQ(box.right, 32);
    EXPECT_EQ(img.at(5, 5), 0u);
    EXPECT_EQ(img.at(20, 20), 0xFFFFFFu);
}

TEST(GdiText, MeasuresAlikeOnImagesAndMetafilesAndFollowsTheCoreFaces) {
    LOGFONTW lf{};
    // A negative height asks for the em size without internal leading. That is why the height
    // minus the leading must come out as 24 further down.
    lf.lfHeight = -24;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    Image img;
    HDC meta = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    SIZE a{}, b{};
    for (HDC dc : {img.dc, meta})
        SelectObject(dc, font);
    const std::u16string text = u"Ahnentafel Müller";
    ASSERT_TRUE(GetTextExtentPoint32W(img.dc, text.c_str(), static_cast<int>(text.size()), &a));
    ASSERT_TRUE(GetTextExtentPoint32W(meta, text.c_str(), static_cast<int>(text.size()), &b));
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    WCHAR name[LF_FACESIZE];
    GetTextFaceW(img.dc, LF_FACESIZE, name);
    EXPECT_EQ(std::u16string(name), u"Liberation Sans");
    // Cumulative extents end at the whole extent.
    std::vector<INT> ext(text.size());
    // With no pointer for the number of fitting characters, the maximum width of 0 is ignored and
    // every position is filled in.
    GetTextExtentExPointW(img.dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, ext.data(),
                          nullptr);
    EXPECT_EQ(ext.back(), a.cx);
    TEXTMETRICW tm{};
    GetTextMetricsW(img.dc, &tm);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24);
    // Table 0 with no buffer asks for the size of the whole font file.
    EXPECT_GT(GetFontData(img.dc, 0, 0, nullptr, 0), 10000u);
    GLYPHMETRICS gm{};
    const DWORD size = GetGlyphOutlineW(img.dc, u'A', GGO_NATIVE, &gm, 0, nullptr, nullptr);
    EXPECT_NE(size, GDI_ERROR);
    EXPECT_GT(size, sizeof(TTPOLYGONHEADER));
    HENHMETAFILE emf = CloseEnhMetaFile(meta);
    DeleteEnhMetaFile(emf);
    SelectObject(img.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// The structure starts zeroed and the copy adds no terminator, so a face name may have at most
// LF_FACESIZE - 1 characters.
HFONT make_Font(std::u16string_view face, LONG height, LONG width = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Returns the face that was matched, which can differ from the one asked for.
std::u16string text_Face(HDC dc) {
    WCHAR name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    return name;
}

// Writes a font of one glyph "g" of 800 units on a 1000-unit em, in a family no system has; false when
// the system's fontTools cannot.
bool make_ProbeFont(const std::string& file, const std::string& family) {
    // The advance of 800 and the height of 800 + 200 on a 1000-unit em give round results: at a
    // height of -100, one glyph is 80 pixels wide and 100 high.
    const char* script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "g"])
fb.setupCharacterMap({ord("g"): "g"})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((500, 500)); pen.closePath()
fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "g": pen.glyph()})
fb.setupHorizontalMetrics({".notdef": (500, 0), "g": (800, 0)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": sys.argv[2], "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
    // With -c, Python puts "-c" itself into sys.argv[0], so the file and the family arrive as 1
    // and 2, as the script expects.
    return tavtest::run_Tool({TAV_SYSTEM_PYTHON3, "-c", script, file, family}).status == 0;
}

bool has_FontTools() {
    return tavtest::run_Tool({TAV_SYSTEM_PYTHON3, "-c", "import fontTools"}).status == 0;
}

// A font selected before its face is installed is matched again once the face is there.
TEST(GdiText, AFontFollowsAnApplicationFontAddedAfterItWasMeasured) {
    TAV_NEED_JUDGE(has_FontTools(), "fontTools (python3-fonttools)");
    tavtest::TempFolder folder("tav-gdifont");
    const std::string file = folder.path("probe.ttf");
    ASSERT_TRUE(make_ProbeFont(file, "OstrelleProbe"));
    Image img;
    HFONT font = make_Font(u"OstrelleProbe", -100);
    HGDIOBJ old = SelectObject(img.dc, font);
    SIZE before{};
    // This measurement has to come before the font is added, because it makes the font settle on a
    // substitute face that must later be given up.
    ASSERT_TRUE(GetTextExtentPoint32W(img.dc, u"gg", 2, &before));
    EXPECT_NE(text_Face(img.dc), u"OstrelleProbe");
    ASSERT_TRUE(gdi::add_ApplicationFont(file));
    SIZE after{};
    // The same handle is still selected, so the new match cannot come from creating or selecting
    // the font again. Two glyphs of 80 pixels give 160.
    ASSERT_TRUE(GetTextExtentPoint32W(img.dc, u"gg", 2, &after));
    EXPECT_EQ(text_Face(img.dc), u"OstrelleProbe");
    EXPECT_EQ(after.cx, 160);
    EXPECT_EQ(after.cy, 100);
    SelectObject(img.dc, old);
    DeleteObject(font);
}

// A font added on first use joins the fonts only when text is first measured, and then once, in time for
// that text.
TEST(GdiText, AFontAddedOnFirstUseIsThereForTheFirstText) {
    TAV_NEED_JUDGE(has_FontTools(), "fontTools (python3-fonttools)");
    tavtest::TempFolder folder("tav-gdilazyfont");
    const std::string file = folder.path("lazy.ttf");
    ASSERT_TRUE(make_ProbeFont(file, "OstrelleLazyProbe"));
    int added = 0;
    // The callback refers to locals of this test, so it must run before the test returns; the
    // first measurement below triggers it.
    gdi::add_ApplicationFontOnFirstUse([&] {
        ++added;
        gdi::add_ApplicationFont(file);
    });
    EXPECT_EQ(added, 0);
    Image img;
    HFONT font = make_Font(u"OstrelleLazyProbe", -100);
    HGDIOBJ old = SelectObject(img.dc, font);
    // The second pass shows that measuring again finds the face without running the callback a
    // second time.
    for (int measure = 0; measure < 2; ++measure) {
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(img.dc, u"gg", 2, &size));
        EXPECT_EQ(text_Face(img.dc), u"OstrelleLazyProbe");
        EXPECT_EQ(size.cx, 160);
    }
    EXPECT_EQ(added, 1);
    SelectObject(img.dc, old);
    DeleteObject(font);
}

// Threads measuring with the same fonts, each on its own context, get what one thread alone gets.
TEST(GdiText, MeasuresAlikeFromManyThreads) {
    // The texts cover accented Latin, Greek, a surrogate pair, a single letter and the empty
    // string.
    const std::u16string texts[] = {u"Ahnentafel Müller", u"\u0391\u03b8\u03b7\u03bd\u03b1", u"\U0001F600 ok",
                                    u"W", u""};
    std::vector<HFONT> fonts = {make_Font(u"Arial", -13), make_Font(u"Times New Roman", -17, 9),
                                make_Font(u"DejaVu Sans Mono", 20)};
    // Each call makes its own context and shares only the fonts. It returns 3 rounds * 3 fonts * 5
    // texts * 2 values = 90 numbers, in an order that does not depend on the thread.
    auto measure_All = [&] {
        std::vector<LONG> widths;
        HDC dc = CreateCompatibleDC(nullptr);
        for (int round = 0; round < 3; ++round)
            for (HFONT font : fonts) {
                HGDIOBJ old = SelectObject(dc, font);
                for (const auto& text : texts) {
                    SIZE size{};
                    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                    widths.push_back(size.cx);
                    widths.push_back(size.cy);
                }
                SelectObject(dc, old);
            }
        DeleteDC(dc);
        return widths;
    };
    const std::vector<LONG> expected = measure_All();
    // The vector has its final size before a thread starts, so the references handed out stay
    // valid and each thread writes to its own element.
    std::vector<std::vector<LONG>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result, &measure_All] { result = measure_All(); });
    // Joining comes before the comparison and before the fonts are deleted, since the threads use
    // both until they end.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
    for (HFONT font : fonts)
        DeleteObject(font);
}

// The outline matrix scales, mirrors and shears the outline, its box and its advance as GDI maps them.
TEST(GdiText, GlyphOutlinesFollowTheirMatrix) {
    LOGFONTW lf{};
    lf.lfHeight = -20;
    HFONT font = CreateFontIndirectW(&lf);
    Image img;
    SelectObject(img.dc, font);
    // Builds a 16.16 number with a signed whole part and a fraction that is always added. So -0.5
    // becomes -32768, stored as value -1 and fract 0x8000, that is -1 + 0.5.
    auto fixed = [](double v) {
        const long f = std::lround(v * 65536);
        return FIXED{static_cast<WORD>(f & 0xFFFF), static_cast<SHORT>(f >> 16)};
    };
    // Asks for the size first, then fetches the outline and returns the start point of its first
    // contour. A null matrix stands for the unchanged outline.
    auto outline = [&](const MAT2* m, GLYPHMETRICS& gm) {
        std::vector<BYTE> bytes(GetGlyphOutlineW(img.dc, u'L', GGO_NATIVE, &gm, 0, nullptr, m));
        EXPECT_EQ(GetGlyphOutlineW(img.dc, u'L', GGO_NATIVE, &gm, static_cast<DWORD>(bytes.size()),
                                   bytes.data(), m),
                  bytes.size());
        const auto* h = reinterpret_cast<const TTPOLYGONHEADER*>(bytes.data());
        return std::pair<double, double>{h->pfxStart.x.value + h->pfxStart.x.fract / 65536.0,
                                         h->pfxStart.y.value + h->pfxStart.y.fract / 65536.0};
    };
    GLYPHMETRICS plain{}, scaled{}, mirrored{};
    const auto p = outline(nullptr, plain);
    const MAT2 times3{fixed(3), fixed(0), fixed(0), fixed(3)};
    const auto s = outline(&times3, scaled);
    EXPECT_NEAR(s.first, 3 * p.first, 0.01);
    EXPECT_NEAR(s.second, 3 * p.second, 0.01);
    // Metrics are whole pixels. A rounding error of up to 0.5 in the plain value is tripled and
    // the scaled value adds its own 0.5, so they can differ by 2. The outline points keep
    // fractions and can be compared much more tightly.
    EXPECT_NEAR(scaled.gmCellIncX, 3 * plain.gmCellIncX, 2);
    EXPECT_NEAR(scaled.gmBlackBoxY, 3 * plain.gmBlackBoxY, 3);
    EXPECT_NEAR(scaled.gmptGlyphOrigin.y, 3 * plain.gmptGlyphOrigin.y, 3);
    // x' = -x: the advance points left and the box lies left of the origin.
    const MAT2 mirror{fixed(-1), fixed(0), fixed(0), fixed(1)};
    const auto m = outline(&mirror, mirrored);
    EXPECT_NEAR(m.first, -p.first, 0.01);
    EXPECT_EQ(mirrored.gmCellIncX, -plain.gmCellIncX);
    // The sum is the right edge of the box, which may pass the origin by at most one pixel of
    // rounding.
    EXPECT_LE(mirrored.gmptGlyphOrigin.x + static_cast<LONG>(mirrored.gmBlackBoxX), 1);
    SelectObject(img.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, DrawsInTheTextColourAtTheAlignedPlace) {
    Image img(100, 40);
    LOGFONTW lf{};
    lf.lfHeight = -20;
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(img.dc, font);
    SetBkMode(img.dc, TRANSPARENT);
    SetTextColor(img.dc, RGB(0, 0, 255));
    SetTextAlign(img.dc, TA_TOP | TA_LEFT);
    // Full blocks fill their cells, so plenty of pixels get the pure text colour, whichever font
    // supplies them.
    TextOutW(img.dc, 5, 5, u"\u2588\u2588", 2);  // full blocks
    SIZE s;
    GetTextExtentPoint32W(img.dc, u"\u2588", 1, &s);
    // White has a blue channel of 255 as well, so the red channel has to be low for a pixel to
    // count as text.
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            blue += GetBValue(img.at(x, y)) > 200 && GetRValue(img.at(x, y)) < 60;
    EXPECT_GT(blue, 100);
    EXPECT_EQ(img.at(2, 2), 0xFFFFFFu);
    SelectObject(img.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiObjects, HandlesAreCheckedAndStockObjectsSurviveDeletion) {
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(0x1234)), 0u);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    // Deleting a stock object reports success but must leave it usable, as the type check that
    // follows shows.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    // The brush description is null, so no pen may be created whatever the style.
    HPEN ext =
        ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 5, nullptr, 0, nullptr);
    EXPECT_EQ(ext, nullptr);
    LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
    // The width of 9 is not kept, because the pen is cosmetic.
    ext = ExtCreatePen(PS_COSMETIC | PS_SOLID, 9, &lb, 0, nullptr);
    ASSERT_NE(ext, nullptr);
    EXTLOGPEN elp{};
    GetObjectW(ext, sizeof(elp), &elp);
    EXPECT_EQ(elp.elpWidth, 1u);  // cosmetic pens are one unit wide
    DeleteObject(ext);
}

}  // namespace
