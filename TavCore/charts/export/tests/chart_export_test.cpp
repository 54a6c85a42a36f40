// The chart written by file type: each extension's file judged by its tool (inkscape, gs, qpdf, pdfinfo,
// xmllint, rsvg-convert, identify), the zoom kept, the PostScript page set-up and its stored values, and the
// routines' failures reported as failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "TavCore/charts/export/ChartExport.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph {
namespace {

using pstest::has_Tool;
using pstest::run;

std::string bytes_Of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::int16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) |
                                     (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Empty when the file passes its tool, else what was wrong.
using Judge = std::function<std::string(const std::string& path)>;

std::string tool(const std::string& command, const std::string& expect = "") {
    int status = 0;
    const std::string out = run(command, &status);
    if (status != 0) return command + ": " + out;
    if (!expect.empty() && out.find(expect) == std::string::npos) return command + ": " + out;
    return "";
}

struct ExportCase {
    const char* name;  // the file name, extension included
    const char* tool;  // the outside tool the judge needs, or null
    Judge judge;       // null: nothing may be written
};

class ChartExport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
        ASSERT_EQ(chart_.chart->get_Size(&size_), S_OK);
    }
    HRESULT export_To(const std::string& path, HWND owner = nullptr) {
        return static_cast<IExport*>(chart_.chart.get())->Export(text::from_Utf8(path).c_str(), 0, owner);
    }
    // The raster's size for the chart and its margins, 1024 pixels high.
    std::string raster_Size() const {
        const LONG margin = 2 * export_Margin(*chart_.chart);
        return std::to_string(static_cast<int>(1024LL * (size_.cx + margin) / (size_.cy + margin))) + " 1024";
    }
    void export_Cases(std::initializer_list<ExportCase> cases);

    tavtest::TestRegistry registry_;
    fixture::LoadedChart chart_;
    SIZE size_{};
    tavtest::TempFolder folder_;
};

// Exports each case at the zoom 3/7 and judges the file; the zoom stays.
void ChartExport::export_Cases(std::initializer_list<ExportCase> cases) {
    ASSERT_EQ(chart_.chart->set_Scale(3, 7), S_OK);
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool && !tavtest::judge_Present(c.tool)) continue;
        const std::string path = folder_.path(c.name);
        const HRESULT hr = export_To(path);
        int n = 0, d = 0;
        chart_.chart->get_Scale(&n, &d);
        EXPECT_EQ(n * 100 + d, 307) << "the zoom changed";
        if (!c.judge) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(c.judge(path), "");
    }
}

// The vector formats and the names no writer takes; the raster formats run as a suite of their own beside it.
TEST_F(ChartExport, EachVectorExtensionWritesAFileItsToolAccepts) {
    const Judge emfHeader = [](const std::string& p) {
        const std::string b = bytes_Of(p);
        return b.size() >= 88 && le32(b, 0) == 1 && b.compare(40, 4, " EMF") == 0
                   ? std::string()
                   : std::string("no EMR_HEADER");
    };
    const Judge emf = [emfHeader](const std::string& p) {
        const std::string header = emfHeader(p);
        if (!header.empty()) return header;
        return tool("inkscape '" + p + "' --export-type=png --export-filename='" + p + ".png' && test -s '" +
                    p + ".png'");
    };
    const Judge wmf = [](const std::string& p) {
        const std::string b = bytes_Of(p);
        return b.size() > 40 && le32(b, 0) == 0x9AC6CDD7u ? std::string()
                                                          : std::string("no placeable header");
    };
    const Judge gs = [](const std::string& p) { return pstest::gs_Errors(p); };
    const Judge pdf = [](const std::string& p) {
        const std::string checked = tool("qpdf --check '" + p + "'");
        if (!checked.empty()) return checked;
        const std::string info = run("pdfinfo '" + p + "'");
        return pstest::pdf_Pages(info) == 1 ? std::string() : info;
    };
    const Judge svg = [](const std::string& p) {
        const std::string parsed = tool("xmllint --noout '" + p + "'");
        return parsed.empty()
                   ? tool("rsvg-convert -w 2000 -a '" + p + "' -o '" + p + ".png' && test -s '" + p + ".png'")
                   : parsed;
    };
    const Judge vrml = [](const std::string& p) {
        const std::string b = bytes_Of(p);
        return b.rfind("#VRML V2.0 utf8", 0) == 0 && b.find("geometry Box") != std::string::npos &&
                       b.size() > 2 && b.compare(b.size() - 2, 2, "]}") == 0
                   ? std::string()
                   : std::string("not a VRML scene of boxes");
    };
    export_Cases({
        {"chart.emf", "inkscape", emf},
        {"CHART.EMF", nullptr, emfHeader},  // the extension test ignores case; the file is chart.emf's
        {"chart.eps", "gs", gs},
        {"chart.ps", "gs", gs},
        {"chart.wmf", nullptr, wmf},
        {"chart.pdf", "qpdf", pdf},
        {"chart.wrl", nullptr, vrml},
        {"chart.svg", "rsvg-convert", svg},
        {"chart.txt", nullptr, nullptr},
        {"chart", nullptr, nullptr},
    });
}

using ChartExportRaster = ChartExport;

TEST_F(ChartExportRaster, EachRasterExtensionWritesAnImageOfTheChartsProportions) {
    const std::string raster = raster_Size();
    auto identify = [raster](const char* format) -> Judge {
        return [raster, format](const std::string& p) {
            return tool("identify -format '%m %w %h' '" + p + "'", std::string(format) + " " + raster);
        };
    };
    export_Cases({
        {"chart.tif", "identify", identify("TIFF")},
        {"chart.tiff", "identify", identify("TIFF")},
        {"chart.jpg", "identify", identify("JPEG")},
        {"chart.jpeg", "identify", identify("JPEG")},
        {"chart.gif", "identify", identify("GIF")},
        {"chart.pcx", "identify", identify("PCX")},
        {"chart.bmp", "identify", identify("BMP3")},
        {"chart.png", "identify", identify("PNG")},
    });
}

TEST_F(ChartExport, AChartWithoutLayoutOrAFileThatCannotBeWrittenFails) {
    CGraphTree empty(chart_.loaded.face.Get());
    const std::string missing = folder_.path("no/such/folder/");
    for (const char* extension : {"emf", "wmf", "eps", "ps", "pdf", "svg", "wrl", "png", "jpg", "html"}) {
        SCOPED_TRACE(extension);
        const std::string name = std::string("chart.") + extension;
        EXPECT_EQ(
            static_cast<IExport*>(&empty)->Export(text::from_Utf8(folder_.path(name)).c_str(), 0, nullptr),
            E_FAIL);
        EXPECT_FALSE(std::filesystem::exists(folder_.path(name)));
        // The web pages make their folders.
        if (std::string(extension) != "html") {
            EXPECT_EQ(export_To(missing + name), E_FAIL);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.path("img0020")));
}

TEST_F(ChartExport, AFullDiskFailsTheExport) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* extension : {"emf", "wmf", "eps", "ps", "svg", "wrl", "png", "bmp"}) {
        SCOPED_TRACE(extension);
        const std::string path = folder_.path(std::string("full.") + extension);
        std::filesystem::create_symlink("/dev/full", path);
        EXPECT_EQ(export_To(path), E_FAIL);
    }
}

TEST_F(ChartExport, WithAnOwnerWindowButNoOptionsLibraryNothingIsWritten) {
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const char* name : {"chart.png", "chart.ps", "chart.html"}) {
        EXPECT_EQ(export_To(folder_.path(name), owner), E_FAIL) << name;
        EXPECT_FALSE(std::filesystem::exists(folder_.path(name))) << name;
    }
    // The web pages' settings sheet was declined: no page of any level.
    EXPECT_FALSE(std::filesystem::exists(folder_.path("img0020")));
    char16_t stored[32];
    EXPECT_FALSE(read_Setting(u"PSExportHeight", stored, 32));
}

TEST_F(ChartExport, AWindowsMetafileOfAWideChartIsShrunkToItsLimit) {
    // Royal92's descendants of its first person are far wider than a Windows metafile's 16333 units.
    fixture::LoadedChart wide;
    if (!wide.open("royal92.ged", 1)) GTEST_SKIP() << "no royal92.ged";
    wide.chart->set_Scale(1, 1);
    SIZE full{};
    ASSERT_EQ(wide.chart->get_ScaledSize(&full), S_OK);
    ASSERT_GT(std::max(full.cx, full.cy), 16333);
    wide.chart->set_Scale(2, 5);
    const std::string path = folder_.path("wide.wmf");
    ASSERT_EQ(static_cast<IExport*>(wide.chart.get())->Export(text::from_Utf8(path).c_str(), 0, nullptr),
              S_OK);
    const std::string b = bytes_Of(path);
    ASSERT_GT(b.size(), 22u);
    const int width = le16(b, 10) - le16(b, 6), height = std::abs(le16(b, 12) - le16(b, 8));
    EXPECT_NEAR(std::max(width, height), 16333, 2) << width << " x " << height;
    int n = 0, d = 0;
    wide.chart->get_Scale(&n, &d);
    EXPECT_EQ(n * 10 + d, 25);
}

// The chart's Windows metafile is the records of its drawing (boxes, lines, the names as text), far smaller
// than a bitmap of the chart, and LibreOffice draws it.
TEST_F(ChartExport, TheWindowsMetafileIsTheChartsRecordsAndLibreOfficeDrawsIt) {
    ASSERT_EQ(chart_.chart->set_Scale(1, 1), S_OK);
    const std::string path = folder_.path("chart.wmf");
    ASSERT_EQ(export_To(path), S_OK);
    const std::string b = bytes_Of(path);
    ASSERT_GT(b.size(), 40u);
    ASSERT_EQ(le32(b, 0), 0x9AC6CDD7u);
    std::map<int, int> functions;
    std::size_t largest = 0;
    for (std::size_t at = 22 + 18; at + 6 <= b.size();) {
        const std::size_t words = le32(b, at);
        ++functions[static_cast<std::uint16_t>(le16(b, at + 4))];
        largest = std::max(largest, words * 2);
        if (words < 3) break;
        at += words * 2;
    }
    EXPECT_GT(functions[0x0A32], 10);  // ExtTextOut: the names
    EXPECT_GT(functions[0x041B] + functions[0x0324] + functions[0x0325] + functions[0x0538],
              10);  // shapes, lines
    EXPECT_LT(largest, 65536u);
    const std::size_t width = static_cast<std::uint16_t>(le16(b, 10)),
                      height = static_cast<std::uint16_t>(le16(b, 12));
    EXPECT_LT(b.size(), width * height * 3 / 4) << width << " x " << height;
    if (!has_Tool("soffice") || !has_Tool("convert")) return;
    const std::string out = folder_.path("lo");
    run("timeout 180 soffice -env:UserInstallation=file://" + folder_.path("profile") +
        " --headless --convert-to png --outdir '" + out + "' '" + path + "' >/dev/null 2>&1");
    const std::string png = out + "/chart.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    // Not blank: the page holds the chart's lines and names, many pixels darker than white.
    const std::string dark =
        run("timeout 60 convert '" + png +
            "' -colorspace gray -threshold 90% -negate -format '%[fx:round(mean*w*h)]' info:");
    EXPECT_GT(std::atof(dark.c_str()), 2000) << dark;
}

// The symbol font's star and cross reach other programs as the characters they stand for: the PDF's fonts
// map every glyph to Unicode, and the text that pdftotext and Inkscape read holds no stray symbol letter.
TEST_F(ChartExport, SymbolsAreTheirCharactersInPdfMetafileAndSvg) {
    TAV_NEED_TOOLS("gs", "pdftotext", "pdffonts", "inkscape", "rsvg-convert");
    const std::string pdf = folder_.path("chart.pdf"), emf = folder_.path("chart.emf"),
                      svg = folder_.path("chart.svg");
    for (const std::string& path : {pdf, emf, svg})
        ASSERT_EQ(export_To(path), S_OK) << path;
    // The symbol font's Type 3 fonts have a Unicode map (the "uni" column); the text fonts' glyph names
    // are the list's own.
    const std::string fonts = run("pdffonts '" + pdf + "'");
    EXPECT_NE(run("pdffonts '" + pdf + "' | grep -c 'Type 3 .* yes *[0-9]* *[0-9]*$'"), "0\n") << fonts;
    const std::string inkscaped = emf + ".svg";
    ASSERT_EQ(tool("inkscape '" + emf + "' --export-plain-svg --export-filename='" + inkscaped + "'"), "");
    ASSERT_EQ(tool("rsvg-convert -f pdf -o '" + svg + ".pdf' '" + svg + "'"), "");
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"pdf", run("pdftotext -enc UTF-8 '" + pdf + "' -")},
        {"emf", bytes_Of(inkscaped)},
        {"svg", run("pdftotext -enc UTF-8 '" + svg + ".pdf' -")},
    };
    const std::regex strayLetter(R"((^|[\s>])[gstbHVGU] ?[0-9])");
    for (const auto& [kind, text] : texts) {
        SCOPED_TRACE(kind);
        EXPECT_NE(text.find("\u2605"), std::string::npos) << "no star";
        EXPECT_NE(text.find("\u2020"), std::string::npos) << "no cross";
        EXPECT_NE(text.find("\u26AD"), std::string::npos) << "no marriage rings";
        std::smatch stray;
        EXPECT_FALSE(std::regex_search(text, stray, strayLetter)) << stray.str();
    }
}

// Each file leaves a blank border round the chart, so that the outer boxes' frames and shadows are whole:
// the two outermost pixel rows and columns of the picture (rendered by its tool) are white.
TEST_F(ChartExport, EveryFormatLeavesABlankBorderRoundTheChart) {
    TAV_NEED_TOOLS("convert", "pdftoppm", "rsvg-convert", "inkscape");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"chart.png", ""},
        {"chart.pdf", "pdftoppm -r 50 -png -singlefile '%s' '%s'"},
        {"chart.svg", "rsvg-convert -w 2000 -a -o '%s.png' '%s'"},
        {"chart.emf", "inkscape '%s' --export-type=png --export-width=2000 --export-filename='%s.png'"},
    };
    for (const auto& [name, render] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder_.path(name);
        ASSERT_EQ(export_To(path), S_OK);
        std::string png = path;
        if (!render.empty()) {
            std::string command = render;
            command.replace(command.find("%s"), 2, path);
            command.replace(command.find("%s"), 2, path);
            ASSERT_EQ(tool(command), "");
            png = path + ".png";
        }
        const std::string size = run("identify -format '%w %h' '" + png + "'");
        const int w = std::atoi(size.c_str()), h = std::atoi(size.c_str() + size.find(' ') + 1);
        ASSERT_GT(w * h, 16) << size;
        const std::string W = std::to_string(w), H = std::to_string(h);
        std::string darkest;
        for (const std::string& edge : {W + "x2+0+0", W + "x2+0+" + std::to_string(h - 2), "2x" + H + "+0+0",
                                        "2x" + H + "+" + std::to_string(w - 2) + "+0"})
            darkest += run("convert '" + png + "' -background white -alpha remove -crop " + edge +
                           " +repage -colorspace gray -format '%[fx:minima] ' info:");
        EXPECT_EQ(darkest.find_first_not_of("1 "), std::string::npos) << darkest;
    }
}

// EPS, PostScript and PDF are drawn at scales of their own: the window's zoom changes none of the files.
// (The PostScript was drawn at the zoom: at a tenth its lines came out ten times too thick on the page.)
TEST_F(ChartExport, EpsPostScriptAndPdfDoNotDependOnTheZoom) {
    TAV_NEED_TOOLS("gs");
    std::string epsScale, pdfPixels, psPixels;
    for (const auto& [numerator, denominator] : {std::pair{1, 11}, std::pair{3, 7}}) {
        SCOPED_TRACE(denominator);
        ASSERT_EQ(chart_.chart->set_Scale(numerator, denominator), S_OK);
        const std::string eps = folder_.path("zoom" + std::to_string(denominator) + ".eps");
        const std::string pdf = folder_.path("zoom" + std::to_string(denominator) + ".pdf");
        ASSERT_EQ(export_To(eps), S_OK);
        ASSERT_EQ(export_To(pdf), S_OK);
        // EPS at 1:1: the whole chart's width and its margins map onto the 512 points.
        const std::string scale = run("grep -a -m1 ' div scale$' '" + eps + "'");
        const LONG width = size_.cx + 2 * export_Margin(*chart_.chart);
        EXPECT_EQ(scale.rfind("512 " + std::to_string(width) + " div ", 0), 0u) << scale;
        const std::string pixels =
            run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r12 -sOutputFile=- '" + pdf + "' | md5sum");
        const std::string ps = folder_.path("zoom" + std::to_string(denominator) + ".ps");
        ASSERT_EQ(export_To(ps), S_OK);
        const std::string page =
            run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r12 -sOutputFile=- '" + ps + "' | md5sum");
        if (!epsScale.empty()) {
            EXPECT_EQ(scale, epsScale);
            EXPECT_EQ(pixels, pdfPixels);
            EXPECT_EQ(page, psPixels);
        }
        epsScale = scale;
        pdfPixels = pixels;
        psPixels = page;
        int n = 0, d = 0;
        chart_.chart->get_Scale(&n, &d);
        EXPECT_EQ(n * 100 + d, numerator * 100 + denominator) << "the zoom changed";
    }
}

// The share of pixels in which two pictures of one chart differ: each is cut to its ink, so that margins and
// paper do not count, and brought to a quarter of the first one's size, where a line the chart draws a
// pixel wide is as faint in both; the fuzz forgives the smoothing.
double unlike_Share(const std::string& ours, const std::string& theirs, const std::string& folder) {
    const std::string a = folder + "/ours.png", b = folder + "/theirs.png";
    run("convert '" + ours + "' -background white -alpha remove -trim +repage -resize 25% '" + a + "'");
    const std::string size = run("identify -format '%wx%h' '" + a + "'");
    run("convert '" + theirs + "' -background white -alpha remove -trim +repage -resize '" + size + "!' '" +
        b + "'");
    const std::string out = run("compare -metric AE -fuzz 35% '" + a + "' '" + b + "' null:");
    const int w = std::atoi(size.c_str()), h = std::atoi(size.c_str() + size.find('x') + 1);
    return w > 0 && h > 0 ? std::atof(out.c_str()) / (static_cast<double>(w) * h) : 1.0;
}

// The width in pixels of a picture's ink.
int ink_Width(const std::string& picture) {
    return std::atoi(
        run("convert '" + picture + "' -background white -alpha remove -trim -format '%w' info:").c_str());
}

// Ghostscript's pictures of the PostScript page and of the EPS agree with the chart's own picture, the PNG
// export: rendered at the resolution that gives the chart the PNG's width and compared as above, at most 1 %
// of the pixels differ. Both differ in about 0.35 %; the PostScript with lines twice as thick differs in
// 1.8 %, four times in 5 %, and with the right 3 % of the chart cut off in 1.7 %.
// The share of pixels in which Ghostscript's picture of a PostScript or EPS file differs from the chart's
// PNG: rendered at the resolution that gives the chart the PNG's width, then compared as above.
double unlike_Rendered(const std::string& file, const std::string& png, const std::string& folder) {
    const auto render = [&file](double dpi) {
        const std::string picture = file + ".png";
        EXPECT_EQ(tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dTextAlphaBits=4 "
                       "-dGraphicsAlphaBits=4 -dEPSCrop -r" +
                       std::to_string(std::lround(dpi)) + " -sOutputFile='" + picture + "' '" + file + "'"),
                  "");
        return picture;
    };
    // A first picture at 72 dpi gives the chart's width in points.
    const int width = ink_Width(png), points = ink_Width(render(72));
    if (width <= 0 || points <= 0) return 1.0;
    return unlike_Share(png, render(72.0 * width / points), folder);
}

TEST_F(ChartExport, PostScriptAndEpsLookLikeTheChartsPicture) {
    TAV_NEED_TOOLS("gs", "convert", "compare", "identify");
    ASSERT_EQ(chart_.chart->set_Scale(1, 4), S_OK);
    const std::string png = folder_.path("chart.png"), eps = folder_.path("chart.eps"),
                      ps = folder_.path("chart.ps");
    for (const std::string& path : {png, eps, ps})
        ASSERT_EQ(export_To(path), S_OK) << path;
    for (const std::string& file : {eps, ps})
        EXPECT_LT(unlike_Rendered(file, png, folder_.path()), 0.01) << file;
}

// A chart of a large file, royal92's first person, in every type a user exports, each judged by an outside
// tool: file(1) names the type, the PDF passes qpdf, maps its fonts to Unicode and gives pdftotext the
// symbols as their characters, the PostScript and EPS agree with the PNG, rsvg-convert draws the SVG,
// pngcheck passes the PNG, and the GIF and PCX keep the chart's colours.
class ChartExportLarge : public ChartExport {
protected:
    void SetUp() override {
        if (!chart_.open("royal92.ged", 105)) GTEST_SKIP() << "no royal92.ged";
        ASSERT_EQ(chart_.chart->get_Size(&size_), S_OK);
    }
};

TEST_F(ChartExportLarge, EveryTypeOfALargeChartPassesItsJudge) {
    TAV_NEED_TOOLS("file", "gs", "qpdf", "pdffonts", "pdftotext", "rsvg-convert", "pngcheck", "convert",
                   "compare", "identify");
    ASSERT_EQ(chart_.chart->set_Scale(1, 4), S_OK);
    const struct {
        const char* name;
        const char* type;  // what file(1) says, in part
    } types[] = {{"chart.pdf", "PDF document"},
                 {"chart.eps", "PostScript"},
                 {"chart.ps", "PostScript"},
                 {"chart.svg", "SVG"},
                 {"chart.png", "PNG image data"},
                 {"chart.gif", "GIF image data"},
                 {"chart.pcx", "PCX"},
                 {"chart.emf", "Windows Enhanced Metafile"},
                 {"chart.wmf", "Windows metafile"},
                 {"chart.jpg", "JPEG image data"},
                 {"chart.tif", "TIFF image data"},
                 {"chart.bmp", "PC bitmap"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        const std::string path = folder_.path(t.name);
        ASSERT_EQ(export_To(path), S_OK);
        EXPECT_EQ(tool("file -b '" + path + "'", t.type), "");
    }
    const std::string pdf = folder_.path("chart.pdf"), png = folder_.path("chart.png");
    EXPECT_EQ(tool("qpdf --check '" + pdf + "'"), "");
    // The PDF's text holds the symbols as their characters, never a letter of the symbol font.
    const std::string text = run("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.find("\u2605"), std::string::npos) << "no star";
    std::smatch stray;
    EXPECT_FALSE(std::regex_search(text, stray, std::regex(R"((^|\s)[gstbHVGU] ?[0-9])"))) << stray.str();
    EXPECT_NE(run("pdffonts '" + pdf + "' | grep -c ' yes *[0-9]* *[0-9]*$'"), "0\n")
        << run("pdffonts '" + pdf + "'");
    for (const char* name : {"chart.eps", "chart.ps"})
        EXPECT_LT(unlike_Rendered(folder_.path(name), png, folder_.path()), 0.01) << name;
    const std::string svg = folder_.path("chart.svg");
    EXPECT_EQ(tool("rsvg-convert -w 2000 -a '" + svg + "' -o '" + svg + ".png' && test -s '" + svg + ".png'"),
              "");
    EXPECT_EQ(tool("pngcheck '" + png + "'"), "");
    const int colours = std::atoi(run("identify -format '%k' '" + png + "'").c_str());
    ASSERT_GT(colours, 1);
    for (const char* name : {"chart.gif", "chart.pcx"})
        EXPECT_GE(std::atoi(run("identify -format '%k' '" + folder_.path(name) + "'").c_str()),
                  std::min(colours, 256))
            << name;
}

// What a PostScript routine was handed.
struct Recorded {
    int calls = 0;
    PsPageRecord page;
    HRESULT answer = S_OK;
};

HRESULT record(const char16_t*, const PsPageRecord& page, void* context, IProgressSrc*) {
    auto* recorded = static_cast<Recorded*>(context);
    ++recorded->calls;
    recorded->page = page;
    return recorded->answer;
}

std::vector<LONG> fields(const PsPageRecord& p) {
    return {p.left, p.top, p.right, p.bottom, p.dpiX, p.dpiY, p.width, p.height, p.rotate};
}

TEST(PsExportSetup, ThePageRecordComesFromTheStoredSettings) {
    tavtest::TestRegistry registry;
    struct Case {
        const char* what;
        std::vector<std::pair<const char16_t*, const char16_t*>> stored;
        std::vector<LONG> page;  // left, top, right, bottom, dpi x, dpi y, width, height, rotate
    } cases[] = {
        {"nothing stored", {}, {20, 20, 20, 20, 600, 600, 0, 200, 0}},
        {"stored values",
         {{u"PSExportHeight", u"15.000000"},
          {u"PSExportLeft", u"2.57"},
          {u"PSExportBottom", u"0.5"},
          {u"PSDpi", u"300"},
          {u"PSRotateCanvas", u"1"}},
         {25, 20, 20, 5, 300, 300, 0, 150, 1}},
        {"unreadable values fall back one by one",
         {{u"PSExportHeight", u"abc"}, {u"PSExportTop", u"3"}, {u"PSDpi", u""}, {u"PSRotateCanvas", u"yes"}},
         {25, 30, 20, 5, 600, 600, 0, 200, 0}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, value] : c.stored)
            ASSERT_TRUE(write_Setting(name, value));
        Recorded recorded;
        EXPECT_EQ(run_PsExport(nullptr, nullptr, u"x.ps", &record, &recorded), S_OK) << c.what;
        EXPECT_EQ(recorded.calls, 1) << c.what;
        EXPECT_EQ(fields(recorded.page), c.page) << c.what;
    }
}

TEST(PsExportSetup, TheSizeModeIsNotStoredAndTheWidthModeGivesTheWidth) {
    tavtest::TestRegistry registry;
    PostScriptSize settings = default_PsSize();
    settings.fixedSide = 0;
    settings.width = 12.34f;
    settings.dpi = 1200;
    ASSERT_TRUE(write_PsExportSettings(settings));
    EXPECT_EQ(fields(make_PageRecord(settings)), (std::vector<LONG>{20, 20, 20, 20, 1200, 1200, 123, 0, 0}));
    const PostScriptSize read = read_PsExportSettings();
    EXPECT_EQ(read.fixedSide, 1);
    EXPECT_FLOAT_EQ(read.width, 12.34f);
    EXPECT_EQ(read.dpi, 1200);
}

TEST(PsExportSetup, TheRoutinesFailureIsTheAnswerAndACancelIsOne) {
    tavtest::TestRegistry registry;
    Recorded failing;
    failing.answer = STG_E_MEDIUMFULL;
    EXPECT_EQ(run_PsExport(u"x.ps", &record, &failing, nullptr, nullptr), STG_E_MEDIUMFULL);
    // An owner window without the options library: the dialog cannot be shown, which counts as a cancel.
    Recorded skipped;
    EXPECT_EQ(run_PsExport(nullptr, reinterpret_cast<HWND>(0x1234), u"x.ps", &record, &skipped), 1);
    EXPECT_EQ(skipped.calls, 0);
    char16_t stored[32];
    EXPECT_FALSE(read_Setting(u"PSDpi", stored, 32));
}

TEST_F(ChartExport, ThePostScriptPageFollowsTheStoredHeight) {
    TAV_NEED_TOOLS("gs");
    // The paper is as high as the page record's height: 200 mm by default, 150 mm once stored.
    for (const auto& [stored, points] : {std::pair{u"", 567}, std::pair{u"15", 425}}) {
        if (*stored) {
            ASSERT_TRUE(write_Setting(u"PSExportHeight", stored));
        }
        const std::string path = folder_.path(*stored ? "stored.ps" : "default.ps");
        ASSERT_EQ(export_To(path), S_OK);
        EXPECT_EQ(pstest::gs_Errors(path), "");
        const std::string media = run("grep -a -m1 '^%%DocumentMedia' '" + path + "'");
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(media.c_str(), "%%%%DocumentMedia: Plain %d %d", &w, &h), 2) << media;
        EXPECT_NEAR(h, points, 1) << media;
    }
}

}  // namespace
}  // namespace TavGraph
