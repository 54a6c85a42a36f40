// Golden images: metafiles written by Windows programs and by our recorder, played through the GDI+ player
// and through GDI playback, compared with reference PNGs by a tolerance.
#include <gtest/gtest.h>

#include "TavCommon/metafile/MetafileHelpers.h"
#include "TavCommon/tests/image_support.h"

namespace {

// Plays metafiles into white images and holds each picture against a stored PNG, once for the GDI+
// player and once for GDI playback. Files from the test data run through a parameterized suite. A
// drawing made in code is drawn directly and also recorded, so that the recording can be checked
// against its source as well as against references. With TAV_UPDATE_GOLDEN set, the references are
// rewritten and so is the recorded fixture which the last test reads back.
struct Fixture {
    const char* file;
    int width, height;
};

// Width and height set both the image and the rectangle played into, so a changed number fails the
// size check until the references are rewritten.
const Fixture kWindowsFiles[] = {{"emf/test-001.emf", 400, 300}, {"emf/test-005.emf", 400, 300},
                                 {"emf/test-010.emf", 120, 120}, {"emf/test-020.emf", 400, 300},
                                 {"emf/test-040.emf", 424, 300}, {"emf/test-050.emf", 400, 300},
                                 {"emf/test-060.emf", 400, 300}};

// Test listings show the file only (the default printer dumps raw bytes, addresses included).
void PrintTo(const Fixture& f, std::ostream* out) {
    *out << f.file;
}

class WindowsMetafiles : public ::testing::TestWithParam<Fixture> {};

// Turns "emf/test-001.emf" into "test_001": gtest takes only letters, digits and underscores in a
// parameter name. The same string starts the golden's file name, so stems have to differ even
// between folders.
std::string name_Of(const Fixture& f) {
    std::string n = std::filesystem::path(f.file).stem().string();
    for (auto& c : n)
        if (c == '-') c = '_';
    return n;
}

TEST_P(WindowsMetafiles, PlayThroughGdiPlusMatchesReference) {
    const Fixture& f = GetParam();
    HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(tavtest::testdata(f.file).string()).c_str());
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc img(f.width, f.height);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, img, f.width, f.height), 0);
    EXPECT_TRUE(tavtest::matches_Golden(img.surface(), name_Of(f) + "_gdiplus"));
    DeleteEnhMetaFile(emf);
}

// Has its own "_gdi" reference beside "_gdiplus", so the two renderers may differ from each other
// and still pass.
TEST_P(WindowsMetafiles, PlayThroughGdiMatchesReference) {
    const Fixture& f = GetParam();
    HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(tavtest::testdata(f.file).string()).c_str());
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc img(f.width, f.height);
    RECT r{0, 0, f.width, f.height};
    EXPECT_TRUE(PlayEnhMetaFile(img.dc, emf, &r));
    EXPECT_TRUE(tavtest::matches_Golden(img.surface(), name_Of(f) + "_gdi"));
    DeleteEnhMetaFile(emf);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WindowsMetafiles, ::testing::ValuesIn(kWindowsFiles),
                         [](const auto& info) { return name_Of(info.param); });

}  // namespace

namespace {

// A drawing of our own that uses most of what the recorder writes.
void draw_Sample(HDC dc) {
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160));
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 120, 0));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(160, 0, 0));
    HBRUSH solid = CreateSolidBrush(RGB(250, 200, 60));
    SetBkMode(dc, TRANSPARENT);
    // The context's own pen and brush are kept from the first selection; later selections drop the
    // return value because these two are all the end needs.
    HGDIOBJ oldPen = SelectObject(dc, thick), oldBrush = SelectObject(dc, solid);
    Rectangle(dc, 10, 10, 90, 60);
    RoundRect(dc, 100, 10, 190, 60, 30, 30);
    Ellipse(dc, 200, 10, 290, 60);
    SelectObject(dc, hatch);
    SelectObject(dc, dashed);
    // The box has its centre at (50,110), and the radials point right and up. Arcs run
    // counter-clockwise by default, so this is the upper right quarter.
    Pie(dc, 10, 70, 90, 150, 90, 110, 50, 70);
    // The radials point right and left from the centre (145,110), which gives the upper half,
    // closed by a straight line.
    Chord(dc, 100, 70, 190, 150, 190, 110, 100, 110);
    POINT star[5] = {{245, 70}, {270, 150}, {205, 100}, {285, 100}, {220, 150}};
    // The star's edges cross, and its middle is enclosed twice. Winding mode fills it; alternate
    // mode would leave a hole there.
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    POINT curve[4] = {{10, 200}, {60, 150}, {110, 250}, {160, 180}};
    PolyBezier(dc, curve, 4);
    // Vertex colours have 16 bits a channel, so 0xFF00 is 255 in the high byte: red on the left
    // runs to blue on the right.
    TRIVERTEX v[2] = {{170, 160, 0xFF00, 0, 0, 0}, {290, 190, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT gr{0, 1};
    GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
    // A small DIB stretched up.
    BITMAPINFO bi{};
    // A positive height means the rows are stored bottom-up: red and green form the lower row,
    // blue and white the upper one.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const uint32_t px[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    StretchDIBits(dc, 170, 195, 40, 40, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
    // A clipped path fill.
    SaveDC(dc);
    // The clip cuts the ellipse off at x 260, well before its right end at 285. RestoreDC lifts
    // the clip again, without which the texts below would be cut away too.
    IntersectClipRect(dc, 220, 195, 260, 235);
    BeginPath(dc);
    Ellipse(dc, 215, 190, 285, 240);
    EndPath(dc);
    // Selected inside the saved state, so RestoreDC also brings the hatch brush back.
    SelectObject(dc, solid);
    FillPath(dc);
    RestoreDC(dc, -1);
    // Text: aligned, rotated, underlined.
    LOGFONTW lf{};
    // A negative height asks for an em of 16 units; a positive one would mean the cell height,
    // with smaller letters.
    lf.lfHeight = -16;
    const std::u16string face = u"Times New Roman";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT f1 = CreateFontIndirectW(&lf);
    // In tenths of a degree: 900 turns the text a quarter counter-clockwise, so it reads upwards.
    // The first font exists already and keeps its level, plain form.
    lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfUnderline = 1;
    HFONT f2 = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, f1);
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutW(dc, 10, 255, u"Stammbaum Müller", 16);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOutW(dc, 290, 290, u"Ahnentafel", 10);
    SelectObject(dc, f2);
    SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
    TextOutW(dc, 300, 290, u"Geburt", 6);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // None of these is selected any more, as deleting an object requires.
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(thick), static_cast<HGDIOBJ>(dashed),
                      static_cast<HGDIOBJ>(solid), static_cast<HGDIOBJ>(f1), static_cast<HGDIOBJ>(f2)})
        DeleteObject(o);
}

HENHMETAFILE recorded_Sample() {
    // The frame is in hundredths of a millimetre: 320 pixels at 96 to the inch give 8466 and 300
    // give 7937, both rounded down.
    RECT frame{0, 0, 320 * 2540 / 96, 300 * 2540 / 96};
    // Without a file name the recording stays in memory. The description is two strings closed by
    // a double null, the second null being the literal's own.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"Ostrelle\0sample\0");
    draw_Sample(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (std::getenv("TAV_UPDATE_GOLDEN")) {
        const auto path = tavtest::source_Dir() / "fixtures" / "recorded_sample.emf";
        // Copying under a name writes the file; deleting the copy's handle afterwards leaves that
        // file on disk.
        HENHMETAFILE copy = CopyEnhMetaFileW(emf, text::from_Utf8(path.string()).c_str());
        DeleteEnhMetaFile(copy);
    }
    // The caller owns the handle and deletes it.
    return emf;
}

TEST(RecordedMetafile, DirectDrawingGdiPlaybackAndGdiPlusPlaybackAgree) {
    tavtest::ImageDc direct(320, 300);
    draw_Sample(direct.dc);
    EXPECT_TRUE(tavtest::matches_Golden(direct.surface(), "recorded_direct"));
    HENHMETAFILE emf = recorded_Sample();
    ASSERT_NE(emf, nullptr);
    RECT r{0, 0, 320, 300};
    tavtest::ImageDc gdi(320, 300);
    ASSERT_TRUE(PlayEnhMetaFile(gdi.dc, emf, &r));
    EXPECT_TRUE(tavtest::matches_Golden(gdi.surface(), "recorded_gdi"));
    // GDI playback of the recording draws what the direct drawing drew.
    const auto d = tavtest::compare(direct.surface(), gdi.surface());
    // Rests on both images being 320 by 300, since compare() leaves the mean at 0 for unequal
    // sizes.
    EXPECT_LT(d.mean, 3.0);
    tavtest::ImageDc plus(320, 300);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, 320, 300), 0);
    EXPECT_TRUE(tavtest::matches_Golden(plus.surface(), "recorded_gdiplus"));
    DeleteEnhMetaFile(emf);
}

// Uses the same reference as the fresh recording above, so a stored recording and a new one must
// give the same picture within the tolerance.
TEST(RecordedMetafile, TheCommittedFixtureStillPlays) {
    const auto path = tavtest::source_Dir() / "fixtures" / "recorded_sample.emf";
    HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(path.string()).c_str());
    ASSERT_NE(emf, nullptr);
    tavtest::ImageDc img(320, 300);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, img, 320, 300), 0);
    EXPECT_TRUE(tavtest::matches_Golden(img.surface(), "recorded_gdiplus"));
    DeleteEnhMetaFile(emf);
}

}  // namespace
