// Metafiles as Windows programs write them: small record sequences, each drawn through GDI playback and the
// GDI+ player, against hand-made expectations (pixels that must be ink, pixels that must stay background).
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <vector>

#include "TavCommon/tests/image_support.h"

namespace {

// A metafile written record by record. Its reference device has 4 pixels a millimetre and the frame is 25 mm
// square, so that a picture of 100 device units plays onto the 200-pixel test image at twice its size.
class EmfBytes {
public:
    explicit EmfBytes(SIZEL devicePixels = {400, 400}) : device_(devicePixels) {}
    EmfBytes& add(DWORD type, std::vector<int32_t> words) {
        words_.push_back(static_cast<int32_t>(type));
        words_.push_back(static_cast<int32_t>(8 + 4 * words.size()));
        words_.insert(words_.end(), words.begin(), words.end());
        ++records_;
        return *this;
    }
    HENHMETAFILE make() const {
        std::vector<int32_t> all = {
            EMR_HEADER, 108, 0, 0, 99, 99, 0, 0, 2500, 2500, static_cast<int32_t>(ENHMETA_SIGNATURE),
            0x10000};
        const size_t bytes = 108 + 4 * words_.size() + 20;
        all.push_back(static_cast<int32_t>(bytes));
        all.push_back(static_cast<int32_t>(records_ + 2));
        all.push_back(8);  // handles
        all.insert(all.end(), {0, 0, 0, device_.cx, device_.cy, 100, 100, 0, 0, 0, 100000, 100000});
        all.insert(all.end(), words_.begin(), words_.end());
        all.insert(all.end(), {EMR_EOF, 20, 0, 16, 20});
        return SetEnhMetaFileBits(static_cast<UINT>(all.size() * 4),
                                  reinterpret_cast<const BYTE*>(all.data()));
    }

private:
    SIZEL device_;
    std::vector<int32_t> words_;
    size_t records_ = 0;
};

int32_t word(float f) {
    return std::bit_cast<int32_t>(f);
}

// Brush 1 (solid) selected, pen 2 (null) selected.
EmfBytes& solid_Fill(EmfBytes& e, COLORREF color) {
    return e.add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, static_cast<int32_t>(color), 0})
        .add(EMR_SELECTOBJECT, {1})
        .add(EMR_SELECTOBJECT, {static_cast<int32_t>(ENHMETA_STOCK_OBJECT | NULL_PEN)});
}

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

struct Expectation {
    const char* name;
    std::function<HENHMETAFILE()> make;
    std::vector<POINT> ink, background;  // image pixels
    COLORREF inkColor;
};

bool near(COLORREF a, COLORREF b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 48; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

const Expectation kCases[] = {
    // Windows writes a pen without a pattern with the bitmap offsets at the record's end and sizes 0.
    {"ExtPenWithoutBitmap",
     [] {
         EmfBytes e;
         e.add(EMR_EXTCREATEPEN, {2, 52, 0, 52, 0, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 10, BS_SOLID,
                                  static_cast<int32_t>(kBlue), 0, 0})
             .add(EMR_SELECTOBJECT, {2})
             .add(EMR_POLYLINE16, {0, 0, 100, 100, 2, 10 | (50 << 16), 90 | (50 << 16)});
         return e.make();
     },
     {{100, 100}, {40, 100}, {160, 100}},
     {{100, 80}, {100, 120}},
     kBlue},
    // ETO_OPAQUE without characters still paints the rectangle (table cells, backgrounds).
    {"OpaqueTextWithoutCharacters",
     [] {
         EmfBytes e;
         e.add(EMR_SETBKCOLOR, {static_cast<int32_t>(kRed)})
             .add(EMR_EXTTEXTOUTW, {20, 20, 80, 80, GM_COMPATIBLE, word(1), word(1), 20, 20, 0, 76,
                                    ETO_OPAQUE, 20, 20, 80, 80, 0});
         return e.make();
     },
     {{50, 50}, {100, 100}, {150, 150}},
     {{20, 20}, {180, 180}},
     kRed},
    // MM_LOMETRIC against a 1219-dpi reference device: 5 mm to 20 mm of the 25 mm frame.
    {"MetricModeUsesTheReferenceDevice",
     [] {
         EmfBytes e({4800, 4800});
         e.add(EMR_SETMAPMODE, {MM_LOMETRIC});
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {50, -50, 200, -200});
         return e.make();
     },
     {{50, 50}, {100, 100}, {150, 150}},
     {{20, 20}, {180, 180}, {20, 100}},
     kRed},
    // Isotropic with window and viewport extents pointing opposite ways on both axes: turned half round.
    {"IsotropicNegativeWindow",
     [] {
         EmfBytes e;
         e.add(EMR_SETMAPMODE, {MM_ISOTROPIC})
             .add(EMR_SETWINDOWEXTEX, {-100, -100})
             .add(EMR_SETVIEWPORTEXTEX, {100, 100})
             .add(EMR_SETVIEWPORTORGEX, {100, 100});
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {10, 10, 40, 40});
         return e.make();
     },
     {{150, 150}, {130, 170}},
     {{50, 50}, {100, 100}},
     kRed},
    // Isotropic with both extents pointing up: upright.
    {"IsotropicBothUp",
     [] {
         EmfBytes e;
         e.add(EMR_SETMAPMODE, {MM_ISOTROPIC})
             .add(EMR_SETWINDOWEXTEX, {100, -100})
             .add(EMR_SETVIEWPORTEXTEX, {100, -100});
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {10, 10, 40, 40});
         return e.make();
     },
     {{50, 50}},
     {{150, 150}, {50, 150}},
     kRed},
    // The trailing BitBlt of GDI+ writers leaves the destination alone.
    {"BitBltLeavingTheDestination",
     [] {
         EmfBytes e;
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {20, 20, 80, 80});
         e.add(EMR_BITBLT, {0, 0, 99,      99, 0, 0, 100, 100, 0x00AA0029, 0, 0, word(1),
                            0, 0, word(1), 0,  0, 0, 0,   0,   0,          0, 0});
         return e.make();
     },
     {{50, 50}, {100, 100}, {150, 150}},
     {{20, 20}, {180, 180}},
     kRed},
    // A raster operation that reads the destination writes it back where it read it.
    {"DestinationInvertInPlace",
     [] {
         EmfBytes e;
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {20, 20, 80, 80});
         e.add(EMR_BITBLT,
               {0, 0, 49, 99, 0, 0, 50, 100, static_cast<int32_t>(DSTINVERT), 0, 0, word(1), 0, 0, word(1),
                0, 0, 0,  0,  0, 0, 0,  0});
         return e.make();
     },
     {{60, 100}, {90, 100}},
     {{190, 100}},
     RGB(0, 255, 255)},
    // A winding PolyPolygon fills as one shape: the inner square, drawn the other way round, stays a hole.
    {"WindingPolyPolygonKeepsHoles",
     [] {
         EmfBytes e;
         e.add(EMR_SETPOLYFILLMODE, {WINDING});
         solid_Fill(e, kRed).add(
             EMR_POLYPOLYGON16,
             {0, 0, 100, 100, 2, 8, 4, 4, 10 | (10 << 16), 90 | (10 << 16), 90 | (90 << 16), 10 | (90 << 16),
              30 | (30 << 16), 30 | (70 << 16), 70 | (70 << 16), 70 | (30 << 16)});
         return e.make();
     },
     {{40, 100}, {100, 40}, {160, 100}},
     {{100, 100}, {90, 90}},
     kRed},
    // ModifyWorldTransform with MWT_SET replaces a scale set before.
    {"ModifyWorldTransformSet",
     [] {
         EmfBytes e;
         e.add(EMR_MODIFYWORLDTRANSFORM, {word(10), 0, 0, word(10), 0, 0, MWT_LEFTMULTIPLY})
             .add(EMR_MODIFYWORLDTRANSFORM, {word(1), 0, 0, word(1), word(50), word(50), 4});
         solid_Fill(e, kRed).add(EMR_RECTANGLE, {0, 0, 20, 20});
         return e.make();
     },
     {{110, 110}, {130, 130}},
     {{20, 20}, {180, 180}},
     kRed},
};

void PrintTo(const Expectation& c, std::ostream* out) {
    *out << c.name;
}

class ForeignMetafile : public ::testing::TestWithParam<Expectation> {
protected:
    void expect(const tavtest::ImageDc& img, const char* path) {
        const Expectation& c = GetParam();
        for (const POINT& p : c.ink)
            EXPECT_TRUE(near(img.pixel(p.x, p.y), c.inkColor))
                << path << ": no ink at " << p.x << "," << p.y << " (" << std::hex << img.pixel(p.x, p.y)
                << ")";
        for (const POINT& p : c.background)
            EXPECT_EQ(img.pixel(p.x, p.y), 0xFFFFFFu) << path << ": ink at " << p.x << "," << p.y;
        if (HasFailure()) {
            const auto out =
                std::filesystem::path(TAV_BINARY_DIR) / (std::string(c.name) + "." + path + ".png");
            cairo_surface_write_to_png(img.surface(), out.c_str());
        }
    }
};

TEST_P(ForeignMetafile, GdiPlaybackDrawsTheExpectedPixels) {
    HENHMETAFILE emf = GetParam().make();
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc img(200, 200);
    RECT r{0, 0, 200, 200};
    EXPECT_TRUE(PlayEnhMetaFile(img.dc, emf, &r));
    expect(img, "GDI");
    DeleteEnhMetaFile(emf);
}

TEST_P(ForeignMetafile, GdiPlusPlayerDrawsTheExpectedPixels) {
    HENHMETAFILE emf = GetParam().make();
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc img(200, 200);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, img, 200, 200), 0);
    expect(img, "GDI+");
    DeleteEnhMetaFile(emf);
}

INSTANTIATE_TEST_SUITE_P(Records, ForeignMetafile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ink columns of an image: first and last column with a dark pixel.
std::pair<int, int> ink_Columns(const tavtest::ImageDc& img, int w, int h) {
    int first = w, last = -1;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (GetRValue(img.pixel(x, y)) < 128) {
                first = std::min(first, x), last = std::max(last, x);
                break;
            }
    return {first, last};
}

// One "H" of Arial 40 units high and 9 wide: Windows' average width of Arial is 904/2048 of the em, so the
// glyph is drawn at 0.51 of its natural width. Its ink spans 1150/2048 of the em: 23 pixels at twice the
// size.
TEST(ForeignMetafileText, WidthScalesByTheNamedFacesAverageWidth) {
    EmfBytes e;
    const std::vector<int32_t> arial = {'A' | ('r' << 16), 'i' | ('a' << 16), 'l'};
    std::vector<int32_t> font = {3, -40, 9, 0, 0, FW_NORMAL, 0, 0};
    font.insert(font.end(), arial.begin(), arial.end());
    font.resize(1 + 23, 0);
    e.add(EMR_EXTCREATEFONTINDIRECTW, font)
        .add(EMR_SELECTOBJECT, {3})
        .add(EMR_SETBKMODE, {TRANSPARENT})
        .add(EMR_EXTTEXTOUTW,
             {0, 0, 100, 100, GM_COMPATIBLE, word(1), word(1), 10, 10, 1, 76, 0, 0, 0, 0, 0, 80, 'H', 15});
    HENHMETAFILE emf = e.make();
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc gdi(200, 200), plus(200, 200);
    RECT r{0, 0, 200, 200};
    EXPECT_TRUE(PlayEnhMetaFile(gdi.dc, emf, &r));
    EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, 200, 200), 0);
    DeleteEnhMetaFile(emf);
    for (const auto* img : {&gdi, &plus}) {
        const auto [first, last] = ink_Columns(*img, 200, 200);
        EXPECT_NEAR(last - first + 1, 23, 3) << (img == &gdi ? "GDI" : "GDI+");
    }
}

}  // namespace
