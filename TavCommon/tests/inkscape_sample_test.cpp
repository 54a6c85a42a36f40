// The sample of metafiles written by Windows programs, each drawn through GDI playback and the GDI+ player
// and compared with Inkscape's rendering of it. Files whose difference is large must be on the committed list
// of known differences (Inkscape's own limits), each with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/program_support.h"

namespace {

namespace fs = std::filesystem;
using tavtest::Surface;

constexpr int kWidth = 128;  // Inkscape renders each file this wide; ours are drawn at its size
constexpr int kInkscapeRuns = 3;

// Renders every file once: links to the files in a few folders of the build, one Inkscape run a folder, each
// writing <name>.png beside its link.
std::map<std::string, fs::path> render_With_Inkscape(const std::vector<fs::path>& files) {
    const fs::path out = fs::path(TAV_BINARY_DIR) / "inkscape_sample";
    fs::remove_all(out);
    std::vector<pid_t> runs;
    for (int run = 0; run < kInkscapeRuns; ++run) {
        const fs::path folder = out / std::to_string(run);
        fs::create_directories(folder);
        std::vector<std::string> args = {"inkscape", "--export-type=png", "-w", std::to_string(kWidth)};
        for (size_t i = run; i < files.size(); i += kInkscapeRuns) {
            fs::create_symlink(files[i], folder / files[i].filename());
            args.push_back((folder / files[i].filename()).string());
        }
        runs.push_back(tavtest::start_Program(args));
    }
    for (pid_t pid : runs)
        tavtest::wait_Program(pid);
    std::map<std::string, fs::path> pngs;
    for (int run = 0; run < kInkscapeRuns; ++run)
        for (const auto& e : fs::directory_iterator(out / std::to_string(run)))
            if (e.path().extension() == ".png") pngs[e.path().stem().string() + ".emf"] = e.path();
    return pngs;
}

// Grey levels of an image, smoothed over 3x3 pixels so that antialiasing counts little.
std::vector<int> smoothed_Grey(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<int> grey(static_cast<size_t>(w) * h), out(grey.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            grey[y * w + x] = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                        sum += grey[(y + dy) * w + x + dx], ++n;
            out[y * w + x] = sum / n;
        }
    return out;
}

// The share of pixels of `a` that no pixel of `b` within one pixel comes close to.
double unmatched(const std::vector<int>& a, const std::vector<int>& b, int w, int h) {
    long off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                        best = std::min(best, std::abs(a[y * w + x] - b[(y + dy) * w + x + dx]));
            if (best > 64) ++off;
        }
    return static_cast<double>(off) / (static_cast<double>(w) * h);
}

double difference(cairo_surface_t* ours, cairo_surface_t* theirs) {
    const int w = cairo_image_surface_get_width(ours), h = cairo_image_surface_get_height(ours);
    const auto a = smoothed_Grey(ours), b = smoothed_Grey(theirs);
    return std::max(unmatched(a, b, w, h), unmatched(b, a, w, h));
}

// file -> reason, from lines "<file>: <reason>".
std::map<std::string, std::string> known_Differences() {
    std::ifstream in(tavtest::source_Dir() / "fixtures" / "inkscape_known_differences.txt");
    std::map<std::string, std::string> known;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        known[line.substr(0, colon)] = line.substr(colon + 1);
    }
    return known;
}

TEST(WindowsSample, PlaysAsInkscapeDrawsItButForTheKnownDifferences) {
    TAV_NEED_JUDGE(tavtest::inkscape_Installed(), "inkscape");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(tavtest::testdata("emf")))
        if (e.path().extension() == ".emf") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const auto pngs = render_With_Inkscape(files);
    const auto known = known_Differences();
    // Text is drawn with other fonts and hinting by Inkscape: charts full of labels differ by up to a tenth
    // of their pixels when both draw them right.
    constexpr double kLarge = 0.12;
    std::set<std::string> large;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const auto png = pngs.find(name);
        if (png == pngs.end()) {
            ADD_FAILURE() << name << ": Inkscape wrote no image";
            continue;
        }
        Surface reference = tavtest::load_Png(png->second);
        ASSERT_TRUE(reference) << name;
        const int w = cairo_image_surface_get_width(reference.get()),
                  h = cairo_image_surface_get_height(reference.get());
        HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(file.string()).c_str());
        ASSERT_NE(emf, nullptr) << name;
        RECT r{0, 0, w, h};
        tavtest::ImageDc gdi(w, h), plus(w, h);
        PlayEnhMetaFile(gdi.dc, emf, &r);
        tavtest::play_GdiPlus(emf, plus, w, h);
        DeleteEnhMetaFile(emf);
        const double dGdi = difference(gdi.surface(), reference.get());
        const double dPlus = difference(plus.surface(), reference.get());
        if (dGdi > kLarge || dPlus > kLarge) {
            large.insert(name);
            const fs::path stem = png->second.parent_path() / file.stem();
            cairo_surface_write_to_png(gdi.surface(), (stem.string() + ".gdi.png").c_str());
            cairo_surface_write_to_png(plus.surface(), (stem.string() + ".gdiplus.png").c_str());
            if (!known.contains(name))
                ADD_FAILURE() << name << " differs from Inkscape's rendering: GDI " << dGdi * 100
                              << "%, GDI+ " << dPlus * 100 << "% of the pixels; images in "
                              << png->second.parent_path();
        }
    }
    for (const auto& [name, reason] : known)
        if (!large.contains(name))
            std::cout << name << " now matches Inkscape (was known:" << reason << ")\n";
}

}  // namespace
