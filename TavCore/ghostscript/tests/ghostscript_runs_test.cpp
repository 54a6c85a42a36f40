// Ghostscript runs through the installed library: the objects' faces and their one count, a settings file
// naming a bogus library, EPS rendered into pictures (judged against pdftoppm), documents printed page by
// page on the PDF file device, PDF conversion, and boxes without area.
#include <cstddef>  // size_t, which the display device's header uses without declaring it

#include <ghostscript/gdevdsp.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Pixelon/pixels/IImage.h"
#include "TavCore/ghostscript/CGhostscript.h"
#include "TavCore/ghostscript/CPsStreamCanvas.h"
#include "TavCore/ghostscript/DisplaySinks.h"
#include "TavCore/ghostscript/GsErrors.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/postscript/PdfConversion.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/stream.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print.h"
#include "platform/gdi/scopes.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace TavGraph {
namespace {

using pstest::has_Tool;
using pstest::run;

// Uses EXPECT because the ASSERT macros of GoogleTest return without a value and do not compile in
// a function that returns one. A failed open is recorded and the caller carries on.
com::ComPtr<IStream> file_Stream(const std::u16string& path) {
    com::ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_READ), S_OK);
    return stream;
}

// An EPS of coloured boxes and a text over a 400 × 200 extent, 400 points wide.
void write_Boxes(const std::u16string& path) {
    // 400 units over 400 points make one unit a point, which is why tests pass 0 0 400 200 as this
    // file's box.
    CEpsCanvas eps(path.c_str(), CanvasRect{0, 0, 400, 200}, 400);
    const CanvasRect all{0, 0, 400, 200};
    // The white ground goes first, since later fills paint over earlier ones.
    eps.FillRectColor(RGB(255, 255, 255), &all);
    // Rectangles are given as left, top, width and height: blue starts at x 220 and is 160 wide,
    // so it ends at 380.
    const CanvasRect red{20, 20, 160, 70}, blue{220, 110, 160, 70};
    eps.FillRectColor(RGB(220, 0, 0), &red);
    eps.FillRectColor(RGB(0, 0, 200), &blue);
    eps.SelectFont(eps.FindFont(u"DejaVu Sans", 30, 0, 0, 0));
    const CanvasRect text{20, 120, 180, 40};
    eps.TextOut(u"Ärger", -1, &text);
    EXPECT_TRUE(eps.finish());
}

// Saves each page it receives under the same path, so after several pages the file and the size
// fields describe the last one, while the counter tells how many came. The result of saving is
// handed back to the caller as the target's own answer.
class SavePng final : public com::ComObject<IPageImageTarget> {
public:
    explicit SavePng(std::u16string path) : path_(std::move(path)) {}
    HRESULT put_Image(IImage* image) override {
        ++pages;
        int w = 0, h = 0;
        image->get_Size(&w, &h);
        width = w, height = h;
        return image->save_File(path_.c_str());
    }
    int pages = 0, width = 0, height = 0;

private:
    std::u16string path_;
};

// Records the progress ranges and the last position reported.
class CRangeRecorder final : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override {
        ++ranges;
        return S_OK;
    }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG position) override {
        last = position;
        return S_OK;
    }
    HRESULT is_Canceled() override { return S_OK; }
    int ranges = 0;
    // Starts at -1, so that a run that reports no position differs from one that reports 0.
    LONG last = -1;
};

// Checks that pages are told in unbroken order from 1: each number must be one more than the count
// so far. Should on_Start be called, its E_NOTIMPL must not stop the job, as the print test using
// this class expects S_OK.
class CountPages final : public com::ComObject<IPageNotify> {
public:
    HRESULT on_Start(LONG) override { return E_NOTIMPL; }
    HRESULT page_Printed(LONG job, LONG page, HDC) override {
        EXPECT_GT(job, 0);
        EXPECT_EQ(page, pages + 1);
        ++pages;
        return S_OK;
    }
    int pages = 0;
};

TEST(GhostscriptObjects, AnswerTheirFacesOnOneCount) {
    // A pointer that is not null beforehand shows that the refused request clears it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(create_Ghostscript(IID_IDisplaySink, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    com::ComPtr<IGhostscript> gs;
    ASSERT_EQ(create_Ghostscript(IID_PPV_ARGS(&gs)), S_OK);
    ASSERT_TRUE(gs);

    com::ComPtr<IDisplaySink> sink;
    ASSERT_EQ(create_PdfSink(&sink), S_OK);
    com::ComPtr<IStream> stream;
    // The sink that collects the PDF is also the stream it is written to, so both interfaces come
    // from one object.
    ASSERT_EQ(sink->QueryInterface(IID_PPV_ARGS(&stream)), S_OK);
    com::ComPtr<IDisplaySink> back;
    ASSERT_EQ(stream->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    // Going to the stream face and back must give the very same pointer.
    EXPECT_EQ(back.Get(), sink.Get());
    // Three references now: the count is one for both faces.
    EXPECT_EQ(stream->AddRef(), 4u);
    // Released through the other face, this undoes the AddRef above and leaves the references held
    // by the three smart pointers.
    EXPECT_EQ(sink->Release(), 3u);
    // Without a run the stream face takes nothing.
    ULONG written = 7;
    EXPECT_TRUE(FAILED(stream->Write("x", 1, &written)));
    EXPECT_EQ(written, 0u);
}

TEST(GhostscriptRuns, ABogusLibraryIsUnavailableAndFailsEveryRun) {
    tavtest::TempFolder home;
    home.file("gsview32.ini", "[Options]\nGhostscriptDLL=" + home.path("libbogus.so.1") + "\n");
    home.file("libbogus.so.1", "not a library");
    const char* old = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    // HOME is changed before the object is made, so the folder's settings apply whether they are
    // read at construction or at first use.
    setenv("HOME", home.path().c_str(), 1);
    com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
    // S_FALSE is a success code and passes SUCCEEDED, so availability has to be compared with
    // S_OK.
    EXPECT_EQ(gs->is_Available(), S_FALSE);
    const int box[4] = {0, 0, 100, 100};
    com::ComPtr<IStream> input;
    // The length 9 counts the eight letters and the line feed, without the terminating zero.
    ASSERT_EQ(CreateByteInputStream(&input, "showpage\n", 9), S_OK);
    EXPECT_EQ(gs->render_Image(input.Get(), box, 10, 10, nullptr), E_FAIL);
    com::ComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnFileW(&target, home.wide("out.pdf").c_str(), GENERIC_WRITE), S_OK);
    // Conversion fails in the same way as rendering, so callers see E_FAIL from either run when
    // the library does not load.
    EXPECT_EQ(gs->convert_ToPdf(target.Get(), input.Get()), E_FAIL);
    setenv("HOME", saved.c_str(), 1);
}

// The home folder's settings file names a failing library built for the tests; every box shown is kept.
class FailingGhostscript : public testing::Test {
protected:
    // Writes the settings file and the environment that the next CGhostscript will meet, so it
    // must be called before that object is made. The step names what the test library is to fail
    // at; an empty string lets its run succeed.
    void use_Library(const std::string& library, const char* failingStep) {
        home_.file("gsview32.ini", "[Options]\nGhostscriptDLL=" + library + "\n");
        setenv("HOME", home_.path().c_str(), 1);
        setenv("GS_FAILING_STEP", failingStep, 1);
    }
    void SetUp() override {
        const char* old = std::getenv("HOME");
        savedHome_ = old ? old : "";
        // The hook takes the place of the message box and keeps each text in the order shown. It
        // captures this fixture, so TearDown has to remove it before the fixture is destroyed.
        set_GsErrorHook([this](std::u16string_view text, std::u16string_view caption) {
            EXPECT_EQ(caption, u"GS error");
            boxes_.push_back(text::to_Utf8(text));
        });
    }
    void TearDown() override {
        // Without this the hook would keep a pointer to a destroyed fixture, and the next error in
        // the process would write through it.
        set_GsErrorHook({});
        setenv("HOME", savedHome_.c_str(), 1);
        unsetenv("GS_FAILING_STEP");
    }
    // Runs a one-line program without a target and hands the result back unjudged, so that each
    // test can state what it expects.
    HRESULT render(CGhostscript& gs) {
        const int box[4] = {0, 0, 100, 100};
        com::ComPtr<IStream> input;
        EXPECT_EQ(CreateByteInputStream(&input, "showpage\n", 9), S_OK);
        return gs.render_Image(input.Get(), box, 10, 10, nullptr);
    }
    tavtest::TempFolder home_;
    std::string savedHome_;
    // The texts as UTF-8 in the order shown. Tests compare the whole list, so an extra or missing
    // box fails them too.
    std::vector<std::string> boxes_;
};

// The search for entry points goes on after the first one missing, so both names are reported and
// not just the first.
TEST_F(FailingGhostscript, EachMissingEntryPointIsShownAndTheLibraryIsNotUsed) {
    use_Library(TAV_FAILING_GS_INCOMPLETE, "");
    com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
    EXPECT_EQ(gs->is_Available(), S_FALSE);
    // The common tail of both messages. It starts with the quote that closes the function's name,
    // and the library path is joined in as a neighbouring string literal.
    const std::string dll =
        "\" could not be located in the ghost script dll \"" TAV_FAILING_GS_INCOMPLETE "\"";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"The interface function \"gsapi_set_poll" + dll,
                                                "The interface function \"gsapi_exit" + dll}));
    // The failed load is told once, not again at every run.
    EXPECT_EQ(render(*gs), E_FAIL);
    // Still two: the run failed without showing anything new.
    EXPECT_EQ(boxes_.size(), 2u);
}

// A failed start gives one box. At the end, exit is still called after execute_end has failed,
// which gives two. The empty step is the counter-check: no box and a successful run.
TEST_F(FailingGhostscript, AFailedStartOrEndOfTheInterpreterIsShownAndFailsTheRun) {
    struct Case {
        const char* step;
        std::vector<std::string> boxes;
    };
    for (const Case& c :
         {Case{"init", {"Ghostscript error -100 occurred"}},
          Case{"end", {"error calling gsdll_execute_end", "error calling gsdll_exit"}}, Case{"", {}}}) {
        SCOPED_TRACE(c.step);
        // The boxes are kept for the whole test, so those of the previous case have to go first.
        boxes_.clear();
        use_Library(TAV_FAILING_GS, c.step);
        com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
        // The library loads in all three cases; the failure only shows once a run starts.
        ASSERT_EQ(gs->is_Available(), S_OK);
        // The failing library renders no page, so even its successful run has nothing for the target.
        com::ComPtr<SavePng> target = com::make_object<SavePng>(home_.wide("out.png"));
        const int box[4] = {0, 0, 100, 100};
        com::ComPtr<IStream> input;
        ASSERT_EQ(CreateByteInputStream(&input, "showpage\n", 9), S_OK);
        const HRESULT hr = gs->render_Image(input.Get(), box, 10, 10, target.Get());
        // A run succeeds exactly when the case expects no box, so showing an error and returning
        // success would fail here.
        EXPECT_EQ(SUCCEEDED(hr), c.boxes.empty());
        EXPECT_EQ(boxes_, c.boxes);
    }
}

// A page without a bitmap, or in another colour depth than 8-bit red, green and blue, is told and fails.
TEST_F(FailingGhostscript, APageWithoutA24BitBitmapIsShownAndFails) {
    // The sink is driven by hand, without an interpreter, and without a target for its pages.
    com::ComPtr<IDisplaySink> sink;
    ASSERT_EQ(create_ImageSink(nullptr, &sink), S_OK);
    // No size has been announced yet, so there is no bitmap to make a page from.
    EXPECT_EQ(sink->page(1, 0), E_FAIL);
    // Four rows of 16 bytes, which is four pixels of four bytes each and matches the row length
    // passed to size below.
    unsigned char pixels[4 * 4 * 4] = {};
    const unsigned gray = unsigned{DISPLAY_COLORS_GRAY} | unsigned{DISPLAY_DEPTH_8};
    // The grey format is accepted when it is announced and refused only when the page is to be
    // shown.
    ASSERT_EQ(sink->size(4, 4, 16, gray, pixels), S_OK);
    EXPECT_EQ(sink->page(1, 0), E_FAIL);
    // Three 8-bit colours and an unused fourth byte count as the wanted depth although a pixel
    // takes 32 bits in memory. The rows run from the bottom up.
    const unsigned rgb = unsigned{DISPLAY_COLORS_RGB} | unsigned{DISPLAY_UNUSED_LAST} |
                         unsigned{DISPLAY_DEPTH_8} | unsigned{DISPLAY_BOTTOMFIRST};
    ASSERT_EQ(sink->size(4, 4, 16, rgb, pixels), S_OK);
    EXPECT_EQ(sink->page(1, 0), S_OK);
    // Exactly two boxes: the good page adds none, and having no target does not make it fail.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Could not retrieve bitmap information",
                                                "Bit depth of the image is different from 24 bits/pixel"}));
}

// Holds the object under test and a folder for its files. The tests need a library that really
// loads, so SetUp checks this before a test's body runs.
class GhostscriptLibrary : public testing::Test {
protected:
    void SetUp() override {
        gs_ = com::make_object<CGhostscript>();
        TAV_NEED_JUDGE(gs_->is_Available() == S_OK, "libgs");
    }
    com::ComPtr<CGhostscript> gs_;
    tavtest::TempFolder folder_;
};

// Box and picture are both 400 by 200, so one point becomes one pixel.
TEST_F(GhostscriptLibrary, RunsSafelyWithTheDisplayHandedByCallout) {
    write_Boxes(folder_.wide("boxes.eps"));
    const int box[4] = {0, 0, 400, 200};
    com::ComPtr<SavePng> target = com::make_object<SavePng>(folder_.wide("ours.png"));
    ASSERT_EQ(gs_->render_Image(file_Stream(folder_.wide("boxes.eps")).Get(), box, 400, 200, target.Get()),
              S_OK);
    EXPECT_EQ(target->pages, 1);
    EXPECT_EQ(target->width, 400);
    EXPECT_EQ(target->height, 200);
    const auto& arguments = gs_->last_Arguments();
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), u"-dSAFER"), arguments.end());
    // The display's handle must not appear among the arguments, so looking for its name in each of
    // them guards the other way of passing it.
    for (const std::u16string& a : arguments)
        EXPECT_EQ(a.find(u"DisplayHandle"), std::u16string::npos);
    EXPECT_GE(gs_->revision(), 650);
}

// The same EPS takes two ways to a picture: straight to PNG, and through a PDF that pdftoppm
// draws. The two are then compared pixel by pixel.
TEST_F(GhostscriptLibrary, RenderedEpsMatchesPopplersRenderingOfItsPdf) {
    TAV_NEED_TOOLS("pdftoppm", "compare");
    write_Boxes(folder_.wide("boxes.eps"));
    ASSERT_TRUE(render_EpsToFile(folder_.wide("ours.png"), folder_.wide("boxes.eps"), 400, 0));
    ASSERT_EQ(convert_EpsToPdf(folder_.wide("boxes.pdf").c_str(), folder_.wide("boxes.eps").c_str()), S_OK);
    // The size is forced to 400 by 200, so that both pictures match in size for the comparison.
    run("pdftoppm -png -singlefile -scale-to-x 400 -scale-to-y 200 '" + folder_.path("boxes.pdf") + "' '" +
        folder_.path("poppler") + "'");
    const std::string size = run("identify -format '%wx%h' '" + folder_.path("ours.png") + "'");
    EXPECT_EQ(size, "400x200");
    // The AE metric counts differing pixels, and the fuzz lets close colours pass as equal, since
    // two renderers smooth edges and letters differently. The limit is 3 percent of 80000 pixels,
    // or 2400.
    const std::string differing = run("compare -metric AE -fuzz 25% '" + folder_.path("ours.png") + "' '" +
                                      folder_.path("poppler.png") + "' null:");
    EXPECT_LT(std::atof(differing.c_str()), 400 * 200 * 0.03) << differing;
}

TEST_F(GhostscriptLibrary, RendersALetterPageAtHalfWidthAndHeightOfItsAspect) {
    TAV_NEED_TOOLS("identify");
    folder_.file("letter.eps",
                 "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n0 0 1 setrgbcolor 100 100 "
                 "400 600 rectfill showpage\n");
    // Width 306 is half of 612, so the height follows as half of 792, which is 396.
    ASSERT_TRUE(render_EpsToFile(folder_.wide("letter.png"), folder_.wide("letter.eps"), 306, 0));
    EXPECT_EQ(run("identify -format '%wx%h' '" + folder_.path("letter.png") + "'"), "306x396");
    // Into a target, a given height gives the width; the page's pixels are all written (blue inside the
    // rectangle, white outside).
    com::ComPtr<SavePng> target = com::make_object<SavePng>(folder_.wide("target.png"));
    // Here the height is given and the width follows: 396 * 612 / 792 = 306.
    ASSERT_TRUE(render_EpsToTarget(folder_.wide("letter.eps"), 0, 396, target.Get()));
    EXPECT_EQ(target->pages, 1);
    EXPECT_EQ(target->width, 306);
    EXPECT_EQ(target->height, 396);
    // At two points a pixel, with y counted from the top, pixel 150,200 is the point 300,392. That
    // lies within the rectangle from 100,100 to 500,700, while pixel 5,5 lies in the margin.
    EXPECT_EQ(run("convert '" + folder_.path("target.png") +
                  "' -format '%[pixel:p{5,5}] %[pixel:p{150,200}]' info:"),
              "srgb(255,255,255) srgb(0,0,255)");
    EXPECT_FALSE(render_EpsToTarget(folder_.wide("missing.eps"), 306, 0, target.Get()));
}

// PostScript text renders like an EPS file: its box, wherever it lies, covers the picture.
TEST_F(GhostscriptLibrary, RendersPostScriptTextWithItsBoxAtTheOrigin) {
    TAV_NEED_TOOLS("convert");
    const std::string text =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 100 100 300 200\n1 0 0 setrgbcolor 100 100 100 100 "
        "rectfill showpage\n";
    com::ComPtr<SavePng> target = com::make_object<SavePng>(folder_.wide("text.png"));
    // The box is 200 by 100 points, so width 100 halves it to a height of 50. The red square fills
    // the left half of the box, hence red at x 25 and white at x 75. Without moving the box to the
    // origin, the square would lie above the visible area.
    ASSERT_TRUE(render_PostScript(text, 100, 0, target.Get()));
    EXPECT_EQ(target->pages, 1);
    EXPECT_EQ(target->width, 100);
    EXPECT_EQ(target->height, 50);
    EXPECT_EQ(
        run("convert '" + folder_.path("text.png") + "' -format '%[pixel:p{25,25}] %[pixel:p{75,25}]' info:"),
        "srgb(255,0,0) srgb(255,255,255)");
    // Text without a bounding box has no extent to scale and is refused.
    EXPECT_FALSE(render_PostScript("%!PS\nshowpage\n", 100, 0, target.Get()));
}

// An EPS file printed on a device: one page of a document. Without a display no printer is chosen, so
// nothing is printed.
TEST_F(GhostscriptLibrary, PrintsAnEpsFileOnAChosenDeviceOnly) {
    TAV_NEED_TOOLS("pdfinfo");
    folder_.file("box.eps",
                 "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 50 50 250 150\n0 0 1 setrgbcolor 50 50 100 100 "
                 "rectfill showpage\n");
    const std::u16string pdf = folder_.wide("printed.pdf");
    // The PDF driver prints into the named file, so the test needs no real printer.
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", pdf.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(print_EpsToDC(folder_.wide("box.eps"), dc));
    // A missing file fails without adding a page: the count below stays at 1.
    EXPECT_FALSE(print_EpsToDC(folder_.wide("missing.eps"), dc));
    DeleteDC(dc);
    EXPECT_EQ(pstest::pdf_Pages(run("pdfinfo '" + folder_.path("printed.pdf") + "'")), 1);
    unsetenv("DISPLAY");
    EXPECT_FALSE(print_EpsFile(folder_.wide("box.eps")));
}

// A rendered page keeps its picture and draws it stretched over a rectangle, plainly and smoothed.
class KeepPage final : public com::ComObject<IPageImageTarget> {
public:
    // Asks the picture for its drawing interface and holds that reference, so the page can still
    // be drawn after the run is over.
    HRESULT put_Image(IImage* image) override { return image->QueryInterface(IID_PPV_ARGS(&page)); }
    com::ComPtr<IDisplayImage> page;
};

TEST_F(GhostscriptLibrary, ARenderedPageDrawsItselfOverARectangle) {
    folder_.file("letter.eps",
                 "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n0 0 1 setrgbcolor 100 100 "
                 "400 600 rectfill showpage\n");
    com::ComPtr<KeepPage> target = com::make_object<KeepPage>();
    ASSERT_TRUE(render_EpsToTarget(folder_.wide("letter.eps"), 306, 0, target.Get()));
    ASSERT_NE(target->page, nullptr);
    using Draw = HRESULT (IDisplayImage::*)(HDC, const RECT*);
    // Pointers to members put both ways of drawing through the same checks.
    for (Draw draw : {&IDisplayImage::draw, &IDisplayImage::draw_Scaled}) {
        // Half the page's size, 10 pixels in from the corner of a grey bitmap.
        CGdiObject<HBITMAP> bitmap(gdi::CreateImageBitmap(200, 220, RGB(128, 128, 128)));
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap && dc);
        {
            // The block ends the selection before the bitmap and the device context are destroyed;
            // GDI does not allow deleting a bitmap that is still selected.
            CSelectObject selected(dc.get(), bitmap.get());
            // The page has 306 by 396 pixels, so half of it is 153 by 198, and the rectangle ends
            // at 163,208.
            const RECT half{10, 10, 10 + 153, 10 + 198};
            EXPECT_EQ(((*target->page).*draw)(dc.get(), &half), S_OK);
            EXPECT_EQ(GetPixel(dc.get(), 12, 12), RGB(255, 255, 255));  // the page's white margin
            // Less the offset of 10 this is 75,100, which doubled is page pixel 150,200, well
            // inside the blue.
            EXPECT_EQ(GetPixel(dc.get(), 85, 110), RGB(0, 0, 255));     // inside the blue rectangle
            EXPECT_EQ(GetPixel(dc.get(), 5, 5), RGB(128, 128, 128));    // outside the rectangle drawn on
            // Beyond 163,208, so drawing past the right or bottom edge would show here.
            EXPECT_EQ(GetPixel(dc.get(), 180, 215), RGB(128, 128, 128));
        }
    }
    EXPECT_EQ(target->page->draw(nullptr, nullptr), E_POINTER);
}

// A box holds two corners, not a size: the first has equal y values and the second equal x values.
// Either leaves nothing to scale, so the run fails, even though the picture size asked for is
// valid.
TEST_F(GhostscriptLibrary, BoxesWithoutAreaFailTheRun) {
    com::ComPtr<IStream> input;
    ASSERT_EQ(CreateByteInputStream(&input, "showpage\n", 9), S_OK);
    const int flat[4] = {0, 0, 612, 0};
    EXPECT_EQ(gs_->render_Image(input.Get(), flat, 100, 100, nullptr), E_FAIL);
    const int narrow[4] = {10, 0, 10, 100};
    EXPECT_EQ(gs_->render_Image(input.Get(), narrow, 100, 100, nullptr), E_FAIL);
    folder_.file("flat.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 792\nshowpage\n");
    // The same rule applies to a box read from a file: its width is 0, so no height can be derived
    // from 306.
    EXPECT_FALSE(render_EpsToFile(folder_.wide("flat.png"), folder_.wide("flat.eps"), 306, 0));
}

TEST_F(GhostscriptLibrary, ReadsTheBoxFromTheStreamsFirst8192Bytes) {
    const std::string early = "%!PS\n%%BoundingBox: 1 2 3 4\n";
    com::ComPtr<IStream> input;
    ASSERT_EQ(CreateByteInputStream(&input, early.data(), static_cast<ULONG>(early.size())), S_OK);
    int box[4] = {9, 9, 9, 9};
    EXPECT_EQ(gs_->read_BoundingBox(input.Get(), box), S_OK);
    EXPECT_EQ(box[3], 4);
    // The 8192 blanks put the comment's first character just past the part that is read.
    const std::string late = std::string(8192, ' ') + "%%BoundingBox: 1 2 3 4\n";
    ASSERT_EQ(CreateByteInputStream(&input, late.data(), static_cast<ULONG>(late.size())), S_OK);
    EXPECT_EQ(gs_->read_BoundingBox(input.Get(), box), E_FAIL);
    int untouched[4] = {5, 6, 7, 8};
    // A null stream counts as success and leaves the box as it was, so S_OK alone does not prove
    // that a box was read.
    EXPECT_EQ(gs_->read_BoundingBox(nullptr, untouched), S_OK);
    EXPECT_EQ(untouched[0], 5);
}

// Every page reaches the PDF file device: the display rows come in the library's alignment and are packed
// into the bitmap's.
TEST_F(GhostscriptLibrary, PrintsEveryPageOnThePdfFileDevice) {
    TAV_NEED_TOOLS("pdfinfo");
    // An A4 page at 72 dots an inch, so one device unit is one point.
    CSimplexPrinter a4({0, 0, 595, 842}, {0, 0, 595, 842}, {72, 72}, false);
    {
        // The block destroys the canvas, and with it its hold on the file, before the document is
        // read back.
        CPsDocCanvas doc(folder_.wide("doc.ps").c_str(), &a4, nullptr);
        for (int page = 1; page <= 3; ++page) {
            doc.StartPage(page);
            const CanvasRect r{50, 50 * page, 300, 100};
            doc.FillRectColor(RGB(0, 100, 0), &r);
            doc.EndPage();
        }
        ASSERT_TRUE(doc.finish());
    }
    const std::u16string pdf = folder_.wide("printed.pdf");
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", pdf.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    com::ComPtr<CountPages> notify = com::make_object<CountPages>();
    com::ComPtr<IStream> input = file_Stream(folder_.wide("doc.ps"));
    int box[4] = {};
    ASSERT_EQ(gs_->read_BoundingBox(input.Get(), box), S_OK);
    // Reading the box has moved the stream's position, so printing gets a fresh stream that starts
    // at the beginning.
    input = file_Stream(folder_.wide("doc.ps"));
    EXPECT_EQ(gs_->print_ToDC(input.Get(), box, dc, notify.Get()), S_OK);
    DeleteDC(dc);
    // The listener and the finished PDF are checked separately: pages told and pages written must
    // both be 3.
    EXPECT_EQ(notify->pages, 3);
    const std::string info = run("pdfinfo '" + folder_.path("printed.pdf") + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 3) << info;
}

// Pages begun as 1, 3, 2 count 3; each is printed and told.
TEST_F(GhostscriptLibrary, APrintSurfacePrintsItsPagesThroughGhostscript) {
    TAV_NEED_TOOLS("pdfinfo", "pdftotext");
    // A4 at 300 dots an inch, so positions and the font size below are in these finer units.
    CSimplexPrinter a4({0, 0, 2480, 3508}, {0, 0, 2480, 3508}, {300, 300}, false);
    const std::u16string pdf = folder_.wide("printed.pdf");
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", pdf.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    com::ComPtr<CRangeRecorder> progress = com::make_object<CRangeRecorder>();
    {
        CPsStreamCanvas print(&a4, progress.Get(), dc);
        // The last page begun is 2, so a canvas that merely kept the latest number would not
        // report 3 as its highest.
        for (const int page : {1, 3, 2}) {
            print.StartPage(page);
            print.SelectFont(print.FindFont(u"DejaVu Sans", 200, 0, 0, 0));
            const CanvasRect r{200, 200, 1600, 300};
            // Adding the number to the character 0 works for the single digits used here.
            const std::u16string label = u"Blatt " + std::u16string(1, static_cast<char16_t>(u'0' + page));
            print.TextOut(label.c_str(), -1, &r);
            print.EndPage();
        }
        EXPECT_TRUE(print.finish());
        EXPECT_EQ(print.highest_Page(), 3);
        EXPECT_EQ(print.printed_Pages(), 3);
    }
    // The canvas prints on this device, so it is deleted only after the block has destroyed the
    // canvas.
    DeleteDC(dc);
    // A range over the highest page begun, stepped to its end by the printed pages.
    EXPECT_EQ(progress->ranges, 1);
    EXPECT_EQ(progress->last, 100);
    EXPECT_EQ(pstest::pdf_Pages(run("pdfinfo '" + folder_.path("printed.pdf") + "'")), 3);
}

// Without a printer of the settings the print dialog chooses one; headless there is none, so nothing is
// printed and the temporary document goes.
TEST_F(GhostscriptLibrary, WithoutAPrinterThePrintDialogIsAskedAndNothingPrinted) {
    unsetenv("DISPLAY");
    CSimplexPrinter a4({0, 0, 595, 842}, {0, 0, 595, 842}, {72, 72}, false);
    {
        // No device is passed, unlike in the test above, which leaves the choice of a printer to
        // finish.
        CPsStreamCanvas print(&a4, nullptr);
        print.StartPage(1);
        const CanvasRect r{50, 50, 300, 100};
        print.FillRectColor(RGB(0, 100, 0), &r);
        print.EndPage();
        // Drawing the page works as usual; the missing printer only shows in the result of finish.
        EXPECT_FALSE(print.finish());
        EXPECT_EQ(print.printed_Pages(), 0);
    }
}

TEST_F(GhostscriptLibrary, ConvertsToPdfThroughATemporaryFile) {
    TAV_NEED_TOOLS("pdfinfo");
    write_Boxes(folder_.wide("boxes.eps"));
    com::ComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnFileW(&target, folder_.wide("out.pdf").c_str(), GENERIC_WRITE), S_OK);
    EXPECT_EQ(gs_->convert_ToPdf(target.Get(), file_Stream(folder_.wide("boxes.eps")).Get()), S_OK);
    // Dropping the last reference closes the file, so that pdfinfo reads it complete.
    target = nullptr;
    const std::string info = run("pdfinfo '" + folder_.path("out.pdf") + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 1) << info;
}

// A turned chart: an upright page whose text all runs upwards. Left to itself pdfwrite would rotate the
// page to make the text read across.
TEST_F(GhostscriptLibrary, ATurnedChartStaysAnUprightPdfPage) {
    TAV_NEED_TOOLS("pdfinfo");
    // The loop draws five lines at x = 70, 100, 130, 160 and 190, each moved up by 20 and turned
    // by 90 degrees, on a page of 200 by 400 points.
    const std::string turned =
        "%!PS\n<< /PageSize [200 400] >> setpagedevice\n/Helvetica findfont 18 scalefont setfont\n"
        "0 1 5 { 30 mul 40 add gsave 20 translate 90 rotate\n"
        "  0 0 moveto (Turned chart line) show grestore } for\nshowpage\n";
    com::ComPtr<IStream> input, target;
    ASSERT_EQ(CreateByteInputStream(&input, turned.data(), static_cast<ULONG>(turned.size())), S_OK);
    ASSERT_EQ(CreateStreamOnFileW(&target, folder_.wide("turned.pdf").c_str(), GENERIC_WRITE), S_OK);
    ASSERT_EQ(gs_->convert_ToPdf(target.Get(), input.Get()), S_OK);
    target = nullptr;
    const std::string info = run("pdfinfo '" + folder_.path("turned.pdf") + "'");
    // Size and rotation are both checked, because a page can keep its size and still be shown
    // turned through its rotation entry.
    EXPECT_NE(info.find("Page size:       200 x 400 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page rot:        0\n"), std::string::npos) << info;
}

TEST(GhostscriptPrograms, StartTheConsoleProgramWithAnArgumentVector) {
    TAV_NEED_TOOLS("gs");
    tavtest::TempFolder folder;
    // A file name with a blank and a quote stays one argument: no shell splits or interprets it.
    const std::string out = folder.path("out put'; touch x.png");
    ASSERT_TRUE(run_GsCommandLine({u"-q", u"-dBATCH", u"-dNOPAUSE", u"-sDEVICE=png16m", u"-g20x20",
                                   u"-sOutputFile=" + text::widen(out), u"-c", u"showpage"},
                                  false));
    // Exactly one file with the odd name: a shell would have ended the name at the quote and run
    // the touch after it, leaving other files.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out put'; touch x.png"});
    // Getting the version also runs the program; its output must hold at least one line break.
    EXPECT_NE(ghostscript_Version().find(u"\n"), std::u16string::npos);
}

}  // namespace
}  // namespace TavGraph
