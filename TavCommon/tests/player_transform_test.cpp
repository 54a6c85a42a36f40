// World transforms next to the mapping: metafiles recorded with a world transform and origins or extents set
// around it put their text where GDI playback puts it, when played through the GDI+ player too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TavCommon/tests/image_support.h"

namespace {

constexpr int kWidth = 240, kHeight = 160;

// The bounding box of the pixels that pass a test; empty (left > right) when none do.
RECT ink_Box(const tavtest::ImageDc& img, const std::function<bool(COLORREF)>& ink) {
    RECT box{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (ink(img.pixel(x, y))) {
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x), box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

bool dark(COLORREF c) {
    return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110;
}
bool red(COLORREF c) {
    return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

const XFORM kHalfAndShift{0.5f, 0, 0, 0.5f, 10, 60};

// A metafile as GDI+ writers make it: a world transform, a box, the origins set again, a text at (183, 50).
// `transform` records the transform and mapping records between the box and the text.
HENHMETAFILE record_Label(const std::function<void(HDC)>& transform) {
    RECT frame{0, 0, kWidth * 2540 / 96, kHeight * 2540 / 96};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    if (!dc) return nullptr;
    SetGraphicsMode(dc, GM_ADVANCED);
    SetWorldTransform(dc, &kHalfAndShift);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 100, 40);
    transform(dc);
    LOGFONTW lf{};
    lf.lfHeight = -40;
    const std::u16string face = u"Liberation Sans";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutW(dc, 183, 50, u"Ahn", 3);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    DeleteObject(brush);
    DeleteObject(font);
    return emf;
}

struct TransformCase {
    const char* name;
    std::function<void(HDC)> transform;
};

void PrintTo(const TransformCase& c, std::ostream* out) {
    *out << c.name;
}

const XFORM kShiftRight{1, 0, 0, 1, 30, 0};

const TransformCase kTransformCases[] = {
    // What GDI+ writers do before each text.
    {"OriginsResetAfterTheWorldTransform",
     [](HDC dc) {
         SetViewportOrgEx(dc, 0, 0, nullptr);
         SetWindowOrgEx(dc, 0, 0, nullptr);
     }},
    // The window origin is subtracted after the world transform, not before it.
    {"WindowOriginUnderTheWorldTransform", [](HDC dc) { SetWindowOrgEx(dc, -40, 0, nullptr); }},
    {"ViewportOriginUnderTheWorldTransform", [](HDC dc) { SetViewportOrgEx(dc, -20, -30, nullptr); }},
    // Right-multiplied, a transform acts in world space, before the mapping.
    {"RightMultiplyBeforeTheMapping",
     [](HDC dc) {
         SetViewportOrgEx(dc, -20, 0, nullptr);
         ModifyWorldTransform(dc, &kShiftRight, MWT_RIGHTMULTIPLY);
     }},
    {"LeftMultiplyBeforeTheMapping",
     [](HDC dc) {
         SetViewportOrgEx(dc, -20, 0, nullptr);
         ModifyWorldTransform(dc, &kShiftRight, MWT_LEFTMULTIPLY);
     }},
    // Extents scale what the world transform made.
    {"AnisotropicExtentsAfterTheWorldTransform",
     [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 80, 120, nullptr);
     }},
    // Resetting the world transform keeps the mapping.
    {"IdentityKeepsTheMapping",
     [](HDC dc) {
         SetViewportOrgEx(dc, 5, 5, nullptr);
         ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
     }},
    // A restored state brings back the world transform it saved.
    {"RestoredStateBringsBackItsWorldTransform",
     [](HDC dc) {
         SaveDC(dc);
         ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
         RestoreDC(dc, -1);
         SetWindowOrgEx(dc, 0, 0, nullptr);
     }},
};

class PlayerTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(PlayerTransform, TextLandsWhereGdiPlaybackPutsIt) {
    HENHMETAFILE emf = record_Label(GetParam().transform);
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc gdi(kWidth, kHeight), plus(kWidth, kHeight);
    RECT r{0, 0, kWidth, kHeight};
    EXPECT_TRUE(PlayEnhMetaFile(gdi.dc, emf, &r));
    EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, kWidth, kHeight), 0);
    DeleteEnhMetaFile(emf);
    const RECT gdiText = ink_Box(gdi, dark), plusText = ink_Box(plus, dark);
    ASSERT_LE(gdiText.left, gdiText.right) << "GDI drew no text";
    ASSERT_LE(plusText.left, plusText.right) << "GDI+ drew no text";
    // Anti-aliased glyph edges may differ by a pixel or two.
    EXPECT_NEAR(plusText.left, gdiText.left, 3);
    EXPECT_NEAR(plusText.top, gdiText.top, 3);
    EXPECT_NEAR(plusText.right, gdiText.right, 3);
    EXPECT_NEAR(plusText.bottom, gdiText.bottom, 3);
    const RECT gdiBox = ink_Box(gdi, red), plusBox = ink_Box(plus, red);
    EXPECT_NEAR(plusBox.left, gdiBox.left, 1);
    EXPECT_NEAR(plusBox.top, gdiBox.top, 1);
    if (HasFailure()) {
        const std::string base = std::string(TAV_BINARY_DIR) + "/" + GetParam().name;
        cairo_surface_write_to_png(gdi.surface(), (base + ".gdi.png").c_str());
        cairo_surface_write_to_png(plus.surface(), (base + ".gdiplus.png").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Records, PlayerTransform, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The plain fixture, checked against where the transforms put the text: half size, shifted by (10, 60), so
// the text's top left is near (101, 85), far from the corner where the mapping alone would put it.
TEST(PlayerTransformFixture, TextIsDrawnUnderTheWorldTransform) {
    HENHMETAFILE emf = record_Label(kTransformCases[0].transform);
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc plus(kWidth, kHeight);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, kWidth, kHeight), 0);
    DeleteEnhMetaFile(emf);
    const RECT text = ink_Box(plus, dark);
    EXPECT_NEAR(text.left, 102, 4);
    EXPECT_NEAR(text.top, 85, 6);
    EXPECT_LT(text.bottom, 85 + 24);
}

}  // namespace

// Metafiles written through GDI+ set a world transform and the origins again around each label: played
// through both paths, their pictures agree, labels included.
TEST(PlayerTransformSamples, GdiPlusWrittenFilesPlayAlikeOnBothPaths) {
    for (const char* name : {"emf/test-000.emf", "emf/test-075.emf"}) {
        HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(tavtest::testdata(name).string()).c_str());
        ASSERT_NE(emf, nullptr) << name;
        tavtest::ImageDc gdi(kWidth * 2, kHeight), plus(kWidth * 2, kHeight);
        RECT r{0, 0, kWidth * 2, kHeight};
        EXPECT_TRUE(PlayEnhMetaFile(gdi.dc, emf, &r));
        EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, kWidth * 2, kHeight), 0);
        DeleteEnhMetaFile(emf);
        const auto d = tavtest::compare(gdi.surface(), plus.surface());
        EXPECT_LT(d.mean, 4.5) << name;
        EXPECT_LT(d.badShare, 0.03) << name;  // edges: GDI draws without antialiasing
    }
}
