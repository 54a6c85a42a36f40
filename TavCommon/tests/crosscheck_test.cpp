// Cross-checks with another program that reads and writes enhanced metafiles: a metafile written by Inkscape
// plays on ours as Inkscape drew it, and one of ours converted by Inkscape (when installed) shows our
// picture.
#include <gtest/gtest.h>

#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/program_support.h"
#include "TavCommon/tests/sample_drawing.h"

namespace {

using tavtest::inkscape_Installed;
using tavtest::load_Png;
using tavtest::run_Program;
using tavtest::Surface;

TEST(InkscapeMetafile, PlaysAsInkscapeDrewIt) {
    // inkscape_shapes.emf was written by Inkscape 1.2 from inkscape_shapes.svg; inkscape_shapes.png is its
    // own rendering of the drawing.
    const auto fixtures = tavtest::source_Dir() / "fixtures";
    HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8((fixtures / "inkscape_shapes.emf").string()).c_str());
    ASSERT_NE(emf, nullptr);
    Surface reference(load_Png(fixtures / "inkscape_shapes.png"));
    ASSERT_TRUE(reference);

    tavtest::ImageDc gdi(320, 240);
    RECT r{0, 0, 320, 240};
    ASSERT_TRUE(PlayEnhMetaFile(gdi.dc, emf, &r));
    EXPECT_TRUE(tavtest::matches_Golden(gdi.surface(), "inkscape_shapes_gdi"));
    tavtest::ImageDc plus(320, 240);
    EXPECT_EQ(tavtest::play_GdiPlus(emf, plus, 320, 240), 0);
    EXPECT_TRUE(tavtest::matches_Golden(plus.surface(), "inkscape_shapes_gdiplus"));

    for (const tavtest::ImageDc* played : {&gdi, &plus}) {
        const auto d = tavtest::compare(played->surface(), reference.get());
        ASSERT_TRUE(d.sizeMatches);
        EXPECT_LT(d.mean, 4.0);
        EXPECT_LT(d.badShare, 0.05);  // edges: GDI draws without antialiasing
    }
    DeleteEnhMetaFile(emf);
}

TEST(InkscapeMetafile, OurRecordingConvertsToTheSamePicture) {
    TAV_NEED_JUDGE(inkscape_Installed(), "inkscape");
    const auto folder = std::filesystem::path(TAV_BINARY_DIR) / "inkscape_crosscheck";
    std::filesystem::create_directories(folder);
    const auto emfPath = folder / "recorded_shapes.emf", pngPath = folder / "recorded_shapes.png";
    std::filesystem::remove(pngPath);

    RECT frame{0, 0, 320 * 2540 / 96, 240 * 2540 / 96};
    HDC recorder = CreateEnhMetaFileW(nullptr, text::from_Utf8(emfPath.string()).c_str(), &frame, nullptr);
    ASSERT_NE(recorder, nullptr);
    tavtest::draw_Shapes(recorder);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));

    ASSERT_EQ(run_Program({"inkscape", emfPath.string(), "--export-type=png",
                           "--export-filename=" + pngPath.string()}),
              0);
    Surface converted(load_Png(pngPath));
    ASSERT_TRUE(converted) << "inkscape wrote no image";
    ASSERT_EQ(cairo_image_surface_get_width(converted.get()), 320);
    ASSERT_EQ(cairo_image_surface_get_height(converted.get()), 240);

    // Inkscape puts the top left corner of the drawn bounds at the page origin; draw ours the same way.
    tavtest::ImageDc ours(320, 240);
    SetViewportOrgEx(ours.dc, -header.rclBounds.left, -header.rclBounds.top, nullptr);
    tavtest::draw_Shapes(ours.dc);
    const auto d = tavtest::compare(ours.surface(), converted.get());
    EXPECT_LT(d.mean, 4.0);
    EXPECT_LT(d.badShare, 0.05);  // edges: GDI draws without antialiasing
    if (HasFailure()) cairo_surface_write_to_png(ours.surface(), (folder / "ours.png").c_str());
    DeleteEnhMetaFile(emf);
}

}  // namespace
