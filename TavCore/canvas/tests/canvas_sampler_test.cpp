// One sampler drawing from a table of cases, drawn through every surface and judged: the bitmap surface gives
// the reference picture, inkscape renders the enhanced metafile and rsvg-convert the SVG, and each must stay
// within a fixed share of differing pixels (ImageMagick compare -metric AE -fuzz); xmllint accepts the SVG;
// the Windows metafile carries its placeable header; the clipboard's metafile plays to the reference picture;
// the scaling surface fits the sampler into a 16383-unit metafile.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/CScalingCanvas.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/canvas/files/CVrmlCanvas.h"
#include "TavCore/record/images/CImage.h"
#include "model/ICanvasDevice.h"
#include "model/IStyledText.h"
#include "model/ITiledImage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

// The page size shared by the bitmaps, the recordings and the renderers' output. The pictures are
// compared pixel by pixel, so they must have equal sizes, and the samples use fixed coordinates
// laid out for this page.
constexpr int kWidth = 1200;
constexpr int kHeight = 900;
// Shares of pixels that may differ (beyond the fuzz) between an outside renderer and the bitmap surface:
// anti-aliasing of edges and glyph rasterising differ between renderers, shapes must not.
constexpr double kEmfTolerance = 0.08;
constexpr double kSvgTolerance = 0.06;
// The colour distance below which compare counts two pixels as equal, which absorbs soft edges.
constexpr const char* kFuzz = "35%";

using tavtest::has_Tool;

// Error output is merged in because compare prints its metric there and not on standard output.
std::string run(const std::string& command) {
    return tavtest::run_Shell(command + " 2>&1");
}

// The share of pixels that differ beyond the fuzz.
double differing_Share(const std::string& a, const std::string& b) {
    const std::string out =
        run("compare -metric AE -fuzz " + std::string(kFuzz) + " " + a + " " + b + " null:");
    // Turns the count of differing pixels into a fraction of the page: 54000 of the 1080000 pixels
    // give 0.05.
    return std::atof(out.c_str()) / (kWidth * kHeight);
}

// A label and a drawing step that sees just the canvas interface, so the same table can be drawn
// on any surface.
struct Sample {
    const char* what;
    std::function<void(ICanvas&)> draw;
};

// The sampler: every connector (the double forms at pen widths 0 to 5), the five framed shapes with and
// without shadow, arcs, curves, polygons, text at three orientations, several lines, styled text, a tiled
// JPEG at offsets and image data in draft and print quality.
std::vector<Sample> samples(const std::u16string& jpeg) {
    using Connector = void (ICanvas::*)(const POINT*, const POINT*);
    std::vector<Sample> out;
    // Has to stay first, because it covers the whole page and would wipe out samples drawn before
    // it.
    out.push_back({"background", [](ICanvas& c) {
                       const CanvasRect all{0, 0, kWidth, kHeight};
                       c.EraseRect(&all);
                   }});
    const Connector singles[] = {
        &ICanvas::DrawLineH,         &ICanvas::DrawElbowH,       &ICanvas::DrawCurveH, &ICanvas::DrawCornerH,
        &ICanvas::DrawCurvedCornerH, &ICanvas::DrawLineV,        &ICanvas::DrawElbowV, &ICanvas::DrawCurveV,
        &ICanvas::DrawCornerV,       &ICanvas::DrawCurvedCornerV};
    // The array of member pointers is captured by value since the lambda is called after this
    // function has returned.
    out.push_back({"connectors", [singles](ICanvas& c) {
                       c.SelectPen(c.FindPen(2, RGB(0, 0, 160), 0));
                       // Ten connectors in steps of 60 with a width of 40 reach from x = 20 to x =
                       // 600, which leaves the area from 640 on to the double forms.
                       for (int i = 0; i < 10; ++i) {
                           const POINT a{20 + i * 60, 20}, b{60 + i * 60, 90};
                           (c.*singles[i])(&a, &b);
                       }
                   }});
    const Connector doubles[] = {&ICanvas::DrawDoubleLineH,  &ICanvas::DrawDoubleLineV,
                                 &ICanvas::DrawDoubleElbowH, &ICanvas::DrawDoubleElbowV,
                                 &ICanvas::DrawDoubleCurveH, &ICanvas::DrawDoubleCurveV};
    out.push_back(
        {"double connectors at pen widths 0-5", [doubles](ICanvas& c) {
             // One row per pen width and one column per form. The last row starts at y = 20 + 5·45
             // = 245 and the last column ends at x = 640 + 5·90 + 70 = 1160, inside the page.
             for (int w = 0; w <= 5; ++w) {
                 c.SelectPen(c.FindPen(w, RGB(0, 110, 0), 0));
                 for (int k = 0; k < 6; ++k) {
                     const int x = 640 + k * 90, y = 20 + w * 45;
                     // The end point depends on the form: the vertical line gets a steep one, 20
                     // across and 35 down, and the elbows and curves get 70 across and 30 down.
                     const POINT a{x, y}, b = k == 1 ? POINT{x + 20, y + 35} : POINT{x + 70, y + 30};
                     // The horizontal line ends just 10 lower than it starts; for the other forms
                     // this is the point b chosen above.
                     const POINT flat = k == 0 ? POINT{x + 70, y + 10} : b;
                     (c.*doubles[k])(&a, &flat);
                 }
             }
         }});
    out.push_back({"radial connectors", [](ICanvas& c) {
                       c.SelectPen(c.FindPen(1, RGB(128, 0, 128), 0));
                       const POINT a{100, 0}, b{160, 60};
                       const CanvasVector da{-0.7f, 0.0f}, db{0.5f, 0.5f};
                       c.DrawRadialCurve(&a, &da, &b, &db);
                   }});
    out.push_back({"framed shapes with and without shadow", [](ICanvas& c) {
                       c.SelectPen(c.FindPen(2, RGB(0, 0, 0), 0));
                       c.SelectBrush(c.FindBrush(RGB(255, 240, 200)));
                       c.SetRounding(30);
                       using Shape = void (ICanvas::*)(const CanvasRect*);
                       const Shape shapes[] = {&ICanvas::DrawRectangle, &ICanvas::DrawRoundRect,
                                               &ICanvas::DrawEllipse, &ICanvas::DrawWave,
                                               &ICanvas::DrawConcave};
                       // Two passes over five shapes give ten framed shapes. The VRML test counts
                       // exactly ten boxes, so a shape added or removed here changes that number
                       // too.
                       for (int shadow = 0; shadow < 2; ++shadow) {
                           c.SetShadowOffset(shadow ? 8 : 0);
                           for (int i = 0; i < 5; ++i) {
                               // The shadowed row lies 100 below the plain one, and shapes 90 wide
                               // in steps of 120 leave 30 between them for shadows and for
                               // outlines that bulge out.
                               const CanvasRect r{30 + i * 120, 320 + shadow * 100, 90, 60};
                               (c.*shapes[i])(&r);
                           }
                       }
                   }});
    out.push_back({"arcs, curves, polygons", [](ICanvas& c) {
                       c.SelectPen(c.FindPen(2, RGB(200, 0, 0), 0));
                       c.SelectBrush(c.FindBrush(RGB(180, 220, 255)));
                       const CanvasRect bounds{30, 540, 120, 80};
                       // Both points lie at y = 540 + 80/2 = 580 on the right and left edge of the
                       // bounds, so the arc is half of the ellipse.
                       const POINT s{150, 580}, e{30, 580};
                       c.DrawArc(&bounds, &s, &e);
                       // Four points make a single cubic Bézier piece: start, two controls and
                       // end.
                       const POINT bez[4] = {{180, 620}, {220, 520}, {280, 640}, {320, 540}};
                       c.DrawBezier(bez, 4);
                       const POINT poly[4] = {{350, 540}, {430, 550}, {410, 620}, {340, 610}};
                       c.DrawPolygon(poly, 4);
                       const POINT line[4] = {{460, 540}, {500, 620}, {540, 540}, {580, 620}};
                       c.DrawPolyline(line, 4);
                   }});
    out.push_back({"text at 0, 900 and -900 and several lines", [](ICanvas& c) {
                       c.SelectFont(c.FindFont(u"Arial", 20, 0, RGB(0, 0, 0), 0));
                       const CanvasRect lines{640, 320, 260, 80};
                       // A length of -1 means the text runs to its terminating zero; the line
                       // breaks inside it make three lines.
                       c.DrawText(u"Anna Maria Berg\n* 1845 Wien\n+ 1901", -1, &lines);
                       c.SelectFont(c.FindFont(u"Arial", 18, 1, RGB(0, 0, 150), 0));
                       const CanvasRect plain{640, 420, 260, 24};
                       c.DrawText(u"Otto von Lenz", -1, &plain);
                   }});
    out.push_back({"text at 900 and -900", [](ICanvas& c) {
                       // The last argument is the angle in tenths of a degree, so 900 is a quarter
                       // turn and the text runs up the page from y = 700. The -900 text runs down
                       // from y = 320.
                       c.SelectFont(c.FindFont(u"Arial", 22, 0, RGB(120, 0, 0), 900));
                       c.DrawTextAt(u"aufwärts", 1000, 700);
                       c.SelectFont(c.FindFont(u"Arial", 22, 0, RGB(0, 90, 0), -900));
                       c.DrawTextAt(u"abwärts", 1150, 320);
                   }});
    out.push_back({"styled text with shadow and outline", [](ICanvas& c) {
                       ICanvasDevice* device = c.CreateDevice(false);
                       // A surface may offer no device; the sample then draws nothing instead of
                       // failing.
                       if (!device) return;
                       com::ComPtr<IStyledText> text;
                       // Attach takes over the reference from new_Text, so the smart pointer
                       // releases the text, while the device is a plain pointer and needs its own
                       // Release below.
                       text.Attach(device->new_Text());
                       text->set_Size(40);
                       StyledTextSettings style;
                       style.face = u"Arial";
                       style.textColor = RGB(240, 200, 0);
                       style.shadow = true;
                       style.outline = true;
                       style.outlineColor = RGB(0, 0, 0);
                       text->set_Style(&style);
                       text->set_Text(u"Stammbaum");
                       const CanvasRect at{640, 460, 300, 60};
                       device->draw_Object(text.Get(), &at);
                       device->Release();
                   }});
    // The path is empty when no test picture could be made. The two picture samples are then left
    // out, and the others still run on all surfaces.
    if (!jpeg.empty()) {
        out.push_back({"tiled JPEG at offsets", [jpeg](ICanvas& c) {
                           ICanvasDevice* device = c.CreateDevice(false);
                           if (!device) return;
                           com::ComPtr<ITiledImage> tiles;
                           tiles.Attach(device->new_Image());
                           tiles->load_File(jpeg.c_str());
                           tiles->set_TileSize(40, 30);
                           // The offsets are (0, 0), (13, 7) and (26, 14), all smaller than the 40
                           // by 30 tile, so the second and third areas begin in the middle of a
                           // tile.
                           for (int i = 0; i < 3; ++i) {
                               tiles->set_TileOffset(i * 13, i * 7);
                               const CanvasRect r{640 + i * 180, 760, 150, 100};
                               device->draw_Object(tiles.Get(), &r);
                           }
                           device->Release();
                       }});
        out.push_back({"image data in draft and print quality", [jpeg](ICanvas& c) {
                           CImage image;
                           // A picture that does not load ends the sample before the draft setting
                           // is touched.
                           if (!image.load(jpeg.c_str())) return;
                           // Remembers the canvas's own draft setting, because the sample switches
                           // it on and off and has to put it back at the end.
                           const bool draft = c.IsDraft();
                           c.SetDraft(true);
                           const CanvasRect small{30, 760, 120, 90};
                           c.DrawImageData(&image, &small);
                           c.SetDraft(false);
                           const CanvasRect large{200, 760, 120, 90};
                           c.DrawImageData(&image, &large);
                           c.SetDraft(draft);
                       }});
    }
    return out;
}

// Draws the cases in table order. Each one sits between PushState and PopState, so the pens,
// brushes and fonts it selects need not be reset by the case itself.
void draw_All(ICanvas& canvas, const std::vector<Sample>& cases) {
    for (const auto& sample : cases) {
        canvas.PushState();
        sample.draw(canvas);
        canvas.PopState();
    }
}

// A white 32-bit bitmap that can be written as PNG.
struct Bitmap {
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Bitmap() {
        BITMAPINFO info{};
        // Negative height again gives top-down rows, the order in which cairo expects them when
        // the bits are wrapped for writing.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The original bitmap is selected back before the section is deleted, since GDI refuses to
    // delete a selected one.
    ~Bitmap() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    bool write_Png(const std::string& path) const {
        // A section's bits catch up when it leaves the context.
        SelectObject(dc, old);
        // Cairo works directly on the section's memory without copying it. The rows are kWidth · 4
        // bytes long, and the RGB24 format ignores the fourth byte of each pixel.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(bits), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
        const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        // The surface goes before the bitmap returns to the context, so nothing still refers to
        // the bits when drawing can resume.
        cairo_surface_destroy(surface);
        SelectObject(dc, bitmap);
        return ok;
    }
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Sampler : public testing::Test {
protected:
    // Runs before each test. The JPEG has to be made before the table is built, because samples()
    // decides from its path whether to include the picture cases.
    void SetUp() override {
        if (tavtest::judge_Present("convert") &&
            tavtest::run_System(
                ("convert -size 64x48 gradient:orange-navy " + folder_.path("tile.jpg")).c_str()) == 0)
            jpeg_ = folder_.wide("tile.jpg");
        cases_ = samples(jpeg_);
        Bitmap reference;
        {
            // The inner block finishes the canvas before the bitmap is taken out of the context
            // and written.
            CDCCanvas canvas(reference.dc, nullptr);
            draw_All(canvas, cases_);
        }
        // The assignment inside the call stores the path for later comparisons and passes it on.
        // If writing fails, the test body is not run, as there would be nothing to compare with.
        ASSERT_TRUE(reference.write_Png(reference_ = folder_.path("reference.png")));
    }
    std::string wide_Path(const char* name) const { return folder_.path(name); }

    // Holds the JPEG, the reference and the files the tests produce, so a new file belongs here
    // and not at a fixed path.
    tavtest::TempFolder folder_;
    std::u16string jpeg_;
    std::vector<Sample> cases_;
    std::string reference_;
};

TEST_F(Sampler, EnhancedMetafileRendersLikeTheBitmap) {
    const std::string emf = folder_.path("sampler.emf");
    {
        // The canvas is confined to the block because the file is opened for playing right after
        // it and must be complete by then.
        CMetaCanvas canvas({0, 0, kWidth, kHeight}, kEnhancedMetafile, text::from_Utf8(emf).c_str());
        draw_All(canvas, cases_);
    }
    // Played back by our own player the metafile gives the bitmap's picture.
    Bitmap played;
    HENHMETAFILE handle = GetEnhMetaFileW(text::from_Utf8(emf).c_str());
    ASSERT_NE(handle, nullptr);
    const RECT all{0, 0, kWidth, kHeight};
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(handle, sizeof header, &header);
    EXPECT_TRUE(PlayEnhMetaFile(played.dc, handle, &all));
    DeleteEnhMetaFile(handle);
    // Asked for after the playback check, which needs no outside tool.
    TAV_NEED_TOOLS("inkscape", "compare");
    const std::string rendered = folder_.path("inkscape.png");
    // Width and height are forced to the page size, since the pixel comparison needs pictures of
    // equal dimensions, and the white background matches the reference bitmap.
    run("inkscape --export-type=png --export-background=white --export-background-opacity=1 --export-width=" +
        std::to_string(kWidth) + " --export-height=" + std::to_string(kHeight) +
        " --export-filename=" + rendered + " " + emf);
    ASSERT_TRUE(std::filesystem::exists(rendered));
    // Flattens remaining transparency onto white in place, so that an alpha channel does not count
    // as a difference.
    run("convert " + rendered + " -background white -alpha remove -alpha off " + rendered);
    const double share = differing_Share(reference_, rendered);
    EXPECT_LT(share, kEmfTolerance) << "inkscape differs in " << share * 100 << "% of the pixels";
}

TEST_F(Sampler, WindowsMetafileCarriesThePlaceableHeader) {
    const std::string wmf = folder_.path("sampler.wmf");
    {
        CMetaCanvas canvas({0, 0, kWidth, kHeight}, kWindowsMetafile, text::from_Utf8(wmf).c_str());
        draw_All(canvas, cases_);
    }
    const std::string bytes = read_File(wmf);
    // Guards the fixed offsets below, which reach up to byte 21.
    ASSERT_GT(bytes.size(), 40u);
    // The key 0x9AC6CDD7 of a placeable metafile, stored low byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[14]) | (static_cast<unsigned char>(bytes[15]) << 8), 96);
    std::uint16_t checksum = 0;
    // Combines the ten words in bytes 0 to 19; the result must equal the word that follows them.
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
    EXPECT_EQ(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[20]) |
                                         (static_cast<unsigned char>(bytes[21]) << 8)),
              checksum);
}

TEST_F(Sampler, ClipboardMetafilePlaysToTheSamePicture) {
    OleSetClipboard(nullptr);
    {
        // The canvas puts its recording on the clipboard when the block ends, so the clipboard is
        // read only after that.
        CClipCanvas canvas({0, 0, kWidth, kHeight}, kEnhancedMetafile);
        draw_All(canvas, cases_);
    }
    com::ComPtr<IUnknown> held;
    ASSERT_EQ(OleGetClipboard(&held), S_OK);
    com::ComPtr<IDataObject> data;
    ASSERT_EQ(held->QueryInterface(IDataObject::tav_iid, &data), S_OK);
    FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    Bitmap played;
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(medium.hEnhMetaFile, sizeof header, &header);
    // Header bounds are inclusive and a RECT is not. Without the added 1 the picture would be
    // squeezed by a pixel and differ along its edges.
    const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                      header.rclBounds.bottom + 1};
    EXPECT_TRUE(PlayEnhMetaFile(played.dc, medium.hEnhMetaFile, &bounds));
    DeleteEnhMetaFile(medium.hEnhMetaFile);
    // The test has its own metafile by now, so the clipboard is emptied and nothing is left for
    // other tests to find.
    OleSetClipboard(nullptr);
    const std::string png = folder_.path("clipboard.png");
    ASSERT_TRUE(played.write_Png(png));
    TAV_NEED_TOOLS("compare");
    // Metafiles always take pictures at print quality, the bitmap surface their previews: the picture areas
    // (about 2 % of the page) may differ, nothing else.
    EXPECT_LT(differing_Share(reference_, png), 0.035);
}

TEST_F(Sampler, ScalingSurfaceFitsTheSamplerIntoA16383UnitMetafile) {
    // Filled in when the target canvas is destroyed, so it is valid only after the block.
    HENHMETAFILE handle = nullptr;
    {
        CMetaHandleCanvas target({0, 0, 16383, 16383}, kEnhancedMetafile, reinterpret_cast<void**>(&handle));
        // Declared after the target it draws to, and therefore destroyed before it.
        CScalingCanvas scaling(&target, {0, 0, 16383, 16383}, {0, 0, kWidth, kHeight});
        // The smaller of the two ratios wins so that the whole page fits: 16383/1200 is about 13.7
        // and 16383/900 about 18.2, so the width decides.
        EXPECT_EQ(scaling.numerator(), 16383);
        EXPECT_EQ(scaling.denominator(), kWidth);
        draw_All(scaling, cases_);
    }
    ASSERT_NE(handle, nullptr);
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(handle, sizeof header, &header), 0u);
    EXPECT_LE(header.rclBounds.right, 16383 + 40);
    EXPECT_GE(header.rclBounds.right, 16000);
    // The height uses the same ratio, 16383 · 900 / 1200 = 12287, well short of the square target.
    // The extra 40 leaves room for lines that reach past the edge.
    EXPECT_LE(header.rclBounds.bottom, 16383 * kHeight / kWidth + 40);
    // Played back into the bitmap's size it is the sampler again.
    Bitmap played;
    const RECT all{0, 0, kWidth, kHeight};
    // Maps the recorded bounds back to page pixels with one ratio for both directions. Multiplying
    // first matters, as dividing by 16383 first would round nearly everything to 0; the largest
    // product, about 19.7 million, fits in 32 bits.
    const RECT bounds{header.rclBounds.left * kWidth / 16383, header.rclBounds.top * kWidth / 16383,
                      (header.rclBounds.right + 1) * kWidth / 16383,
                      (header.rclBounds.bottom + 1) * kWidth / 16383};
    (void)all;
    EXPECT_TRUE(PlayEnhMetaFile(played.dc, handle, &bounds));
    DeleteEnhMetaFile(handle);
    const std::string png = folder_.path("scaled.png");
    ASSERT_TRUE(played.write_Png(png));
    TAV_NEED_TOOLS("compare");
    EXPECT_LT(differing_Share(reference_, png), 0.08);
}

TEST_F(Sampler, SvgIsValidAndRendersLikeTheBitmap) {
    const std::string svg = folder_.path("sampler.svg");
    {
        // Leaving the block ends the canvas, and the finished file is what the tools below read.
        CSvgCanvas canvas(text::from_Utf8(svg).c_str(), {0, 0, kWidth, kHeight});
        draw_All(canvas, cases_);
    }
    TAV_NEED_TOOLS("xmllint");
    // With --noout xmllint prints no document and reports through its exit code, where 0 means
    // that the file parsed.
    EXPECT_EQ(tavtest::run_System(("xmllint --noout " + svg).c_str()), 0);
    TAV_NEED_TOOLS("rsvg-convert", "compare");
    const std::string rendered = folder_.path("rsvg.png");
    // The size and the white background are forced for the same reason as with the metafile: the
    // comparison needs equal dimensions and an equal ground.
    run("rsvg-convert -b white -w " + std::to_string(kWidth) + " -h " + std::to_string(kHeight) + " -o " +
        rendered + " " + svg);
    ASSERT_TRUE(std::filesystem::exists(rendered));
    run("convert " + rendered + " -alpha remove -alpha off " + rendered);
    const double share = differing_Share(reference_, rendered);
    EXPECT_LT(share, kSvgTolerance) << "rsvg-convert differs in " << share * 100 << "% of the pixels";
}

TEST_F(Sampler, VrmlHoldsOneBoxPerFramedShape) {
    const std::string wrl = folder_.path("sampler.wrl");
    {
        CVrmlCanvas canvas(text::from_Utf8(wrl).c_str());
        draw_All(canvas, cases_);
    }
    const std::string bytes = read_File(wrl);
    int boxes = 0;
    // Counts the occurrences by searching again from one character after the last hit until none
    // is left.
    for (auto at = bytes.find("geometry Box"); at != std::string::npos;
         at = bytes.find("geometry Box", at + 1))
        ++boxes;
    // Two rows of five framed shapes; connectors, text, polygons and pictures add no boxes.
    EXPECT_EQ(boxes, 10);
    // The closing brackets must be the very last bytes, which shows that the scene was completed
    // when the canvas was destroyed.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "]}");
}

}  // namespace
}  // namespace TavGraph
