// Cross-checks with another program that reads and writes enhanced metafiles: a metafile written by Inkscape
// plays on ours as Inkscape drew it, and one of ours converted by Inkscape (when installed) shows our
// picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <vector>

#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/sample_drawing.h"

extern char** environ;

namespace {

// Runs a program from an argument vector and returns its exit code (-1 when it could not run). Its home and
// configuration live in a folder of the test, so it runs alike wherever the tests run.
int run_Program(std::vector<std::string> args) {
    const auto home = std::filesystem::path(TAV_BINARY_DIR) / "crosscheck_home";
    std::filesystem::create_directories(home);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_CACHE_HOME="))
            variables.emplace_back(entry);
    }
    variables.push_back("HOME=" + home.string());
    variables.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    variables.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool inkscape_Installed() {
    return run_Program({"inkscape", "--version"}) == 0;
}

// An image drawn by another program, as 32-bit white-backed pixels of the given size.
cairo_surface_t* load_Png(const std::filesystem::path& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    return flat;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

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
    if (!inkscape_Installed()) GTEST_SKIP() << "inkscape is not installed";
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
