// Filter runs through the host's items: the calls a plug-in gets, the pixels it leaves, errors, Cancel in
// the progress window, and the rule of one run at a time.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include "Addinyard/host/CFilterHost.h"
#include "Addinyard/progress/CProgressThread.h"
#include "Addinyard/progress/Progress.h"
#include "Addinyard/run/FilterRun.h"
#include "Addinyard/tests/TestPlugin.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace addinyard {
namespace {

using testing::Picture;

// The hooks the plug-in calls are plain functions: they reach the test through g_self.
class FilterRunTest : public ::testing::Test {
public:
    // A failed assertion here makes the test framework skip the test body but still call TearDown,
    // which therefore has to work with a plug-in that did not load.
    void SetUp() override {
        ASSERT_TRUE(plugin_.is_Loaded());
        IImageFilterHost* host = nullptr;
        ASSERT_EQ(CreateHostW(&host), S_OK);
        // Attach takes over the reference that came with the new host, without adding another.
        host_.Attach(host);
        ASSERT_TRUE(host_->add_PluginFile(testing::plugin_Path().c_str(), nullptr));
        ASSERT_TRUE(host_->search_PluginsIn(nullptr));
        g_self = this;
    }
    void TearDown() override {
        plugin_.reset();
        g_self = nullptr;
    }

    // Attach takes over the reference from get_Plugin, so items that do not match are released at
    // the end of their loop pass.
    ComPtr<IImageFilterPlugin> item(std::u16string_view name) {
        for (int i = 0; i < host_->get_PluginCount(); ++i) {
            ComPtr<IImageFilterPlugin> found;
            found.Attach(host_->get_Plugin(i));
            if (found->get_Name() == name) return found;
        }
        ADD_FAILURE() << "no filter of that name";
        return {};
    }

    // A hook is a plain function pointer, so its lambda cannot capture the test; it is set for the
    // length of each test.
    static FilterRunTest* g_self;
    testing::TestPlugin plugin_;
    ComPtr<IImageFilterHost> host_;
    // What the hooks saw.
    int windowsSeen_ = 0;
    int cancelClicks_ = 0;
    // Starts true, so the test of nested runs fails as well if its hook is never called.
    bool nestedRun_ = true;
};

FilterRunTest* FilterRunTest::g_self = nullptr;

// A picture whose pixels all differ.
Picture pattern(int w, int h) {
    // Red follows the column, green the row and blue their sum, so a swapped channel, row or
    // column shows. Pixel (2, 3) is 0x110E2705. The products fit their bytes only up to column 36
    // and row 19, which is enough for the pictures here.
    Picture picture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.at(x, y) = 0x11000000u | std::uint32_t(x * 7) << 16 | (y * 13) << 8 | (x + y);
    return picture;
}

TEST_F(FilterRunTest, InvertRunsBandByBandAndShowsProgressWhileItRuns) {
    // Called once for every band, so the count tells in how many of the three continue calls a
    // window was open.
    plugin_.set_Hook([] {
        if (progress::current_Window()) ++g_self->windowsSeen_;
    });
    // The top byte 0xAA differs from the source's 0x11, so the comparison also shows that the
    // fourth byte of the destination is neither inverted nor copied.
    Picture source = pattern(16, 10), destination(16, 10, 0xAA000000u);
    EXPECT_TRUE(item(u"Invert")->apply_Filter(&destination.image, &source.image, nullptr));
    // Parameters, prepare, start, three bands of 4, 4 and 2 rows, finish.
    EXPECT_EQ(plugin_.calls(), "1234445");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(destination.at(x, y), 0xAA000000u | (~source.at(x, y) & 0xFFFFFF)) << x << "," << y;
    // The first report starts the clock; the window opens with the second and is gone after the run.
    EXPECT_EQ(windowsSeen_, 2);
    EXPECT_EQ(progress::current_Window(), nullptr);
}

TEST_F(FilterRunTest, FailedStartEndsTheRunWithoutFurtherCalls) {
    Picture source = pattern(4, 4), destination(4, 4, 0x123456);
    EXPECT_FALSE(item(u"Fail at start")->apply_Filter(&destination.image, &source.image, nullptr));
    // Neither continue nor finish follows: a plug-in whose start failed is not asked to finish.
    EXPECT_EQ(plugin_.calls(), "123");
    EXPECT_EQ(destination.at(3, 3), 0x123456u);
    EXPECT_EQ(progress::current_Window(), nullptr);
}

TEST_F(FilterRunTest, CancelStopsTheLoopStillCallsFinishAndReportsFailure) {
    plugin_.set_Hook([] {
        // The first continue call finds no window yet, so the click comes in the second.
        if (CProgressThread* window = progress::current_Window()) {
            ++g_self->cancelClicks_;
            EXPECT_TRUE(ui::testing::click(window->frame(), CProgressDlg::kCancel));
        }
    });
    Picture source = pattern(8, 8), destination(8, 8, 0);
    EXPECT_FALSE(item(u"Until cancelled")->apply_Filter(&destination.image, &source.image, nullptr));
    EXPECT_EQ(plugin_.calls(), "123445") << "the loop ends with the continue call that saw Cancel";
    // Every further continue call would click again, so a count of one also shows that the loop
    // stopped at once.
    EXPECT_EQ(cancelClicks_, 1);
    EXPECT_EQ(progress::test_Abort(), 0) << "the window's end clears the flag";
    EXPECT_EQ(progress::current_Window(), nullptr);

    // The next run starts clear and runs to its end (two bands of 4 rows).
    plugin_.reset();
    EXPECT_TRUE(item(u"Invert")->apply_Filter(&destination.image, &source.image, nullptr));
    EXPECT_EQ(plugin_.calls(), "123445");
}

TEST_F(FilterRunTest, OnlyOneRunAtATimeInTheProcess) {
    // Runs inside the outer run's continue call, while the slot is taken. The inner run uses its
    // own pictures, so that anything it wrote would show in b.
    plugin_.set_Hook([] {
        Picture a(2, 2, 0), b(2, 2, 0);
        ComPtr<IImageFilterPlugin> other = g_self->item(u"Invert");
        g_self->nestedRun_ = other->apply_Filter(&b.image, &a.image, nullptr);
        // Black would have become 0xFFFFFF if the inner run had inverted it.
        EXPECT_EQ(b.at(0, 0), 0u);
    });
    Picture source = pattern(4, 4), destination(4, 4, 0);
    EXPECT_TRUE(item(u"Invert")->apply_Filter(&destination.image, &source.image, nullptr));
    EXPECT_FALSE(nestedRun_);
    EXPECT_EQ(plugin_.calls(), "12345") << "the refused run made no call";
    // The outer run must still finish its own picture after the refusal.
    EXPECT_EQ(destination.at(1, 2), ~source.at(1, 2) & 0xFFFFFF);
}

TEST_F(FilterRunTest, OnlyThePlanesAndRectanglesAskedForAreWritten) {
    Picture source = pattern(4, 4), destination(4, 4, 0x00ABCDEF);
    EXPECT_TRUE(item(u"Green and blue")->apply_Filter(&destination.image, &source.image, nullptr));
    // Empty rectangles after the first continue call: one advance, one continue, then finish.
    EXPECT_EQ(plugin_.calls(), "12345");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The filter asks for the middle 2 x 2 pixels only; the border must keep the
            // destination's colour.
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            const std::uint32_t from = source.at(x, y);
            // Inside, red stays 0xAB from the destination, while green and blue are the source's
            // plus one. Pixel (1, 1) has green 13 and blue 2 in the source and so ends as
            // 0x00AB0E03.
            const std::uint32_t expected =
                inside ? (0xAB0000 | ((from >> 8 & 0xFF) + 1) << 8 | ((from & 0xFF) + 1)) : 0x00ABCDEF;
            EXPECT_EQ(destination.at(x, y), expected) << x << "," << y;
        }
}

TEST_F(FilterRunTest, BlurThroughTheChannelPortsWritesTheRedBytes) {
    // An even red should pass the blur almost unchanged, which makes the result predictable. The
    // destination's blue of 0x33 would turn 0 if whole pixels were copied in place of the red
    // bytes.
    Picture source(8, 8, 0x00640000), destination(8, 8, 0x00000033);
    EXPECT_TRUE(item(u"Blur")->apply_Filter(&destination.image, &source.image, nullptr));
    EXPECT_EQ(plugin_.calls(), "12345");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The tolerance of 2 leaves room for the cut to whole numbers and for the ends of the
            // lines.
            EXPECT_NEAR(int(destination.at(x, y) >> 16 & 0xFF), 0x64, 2) << x << "," << y;
            EXPECT_EQ(destination.at(x, y) & 0xFFFF, 0x33u) << "green and blue stay";
        }
}

TEST_F(FilterRunTest, RunsThatCannotStartMakeNoCall) {
    Picture source = pattern(4, 4), destination(4, 4, 0), small(3, 4, 0);
    EXPECT_FALSE(item(u"Not a filter")->apply_Filter(&destination.image, &source.image, nullptr));
    EXPECT_FALSE(item(u"Invert")->apply_Filter(&small.image, &source.image, nullptr)) << "sizes differ";
    // Copies only the description, so clearing its row table leaves the source picture usable for
    // the next call.
    FilterImage noRows = source.image;
    noRows.rows = nullptr;
    EXPECT_FALSE(item(u"Invert")->apply_Filter(&destination.image, &noRows, nullptr));
    EXPECT_FALSE(item(u"Invert")->apply_Filter(nullptr, &source.image, nullptr));
    // Each refusal has to come before the first selector, not even the parameters call may be
    // made.
    EXPECT_EQ(plugin_.calls(), "");
}

TEST_F(FilterRunTest, AboutKeepsTheFirstValidOwnerOfTheFile) {
    // A null owner reaches the plug-in as 0 but is not kept, so the first real window below can
    // still become the owner.
    EXPECT_TRUE(item(u"Invert")->show_About(nullptr));
    EXPECT_FALSE(item(u"Not a filter")->show_About(nullptr));
    // One digit for two calls: the item that is not a filter fails without reaching the plug-in.
    EXPECT_EQ(plugin_.calls(), "0");
    EXPECT_EQ(plugin_.about_Owner(), 0u);

    auto* first = new wxFrame(nullptr, wxID_ANY, "first");
    auto* second = new wxFrame(nullptr, wxID_ANY, "second");
    const HWND a = ui::hwnd_Of(first), b = ui::hwnd_Of(second);
    EXPECT_TRUE(item(u"Invert")->show_About(a));
    EXPECT_EQ(plugin_.about_Owner(), reinterpret_cast<std::uintptr_t>(a));
    EXPECT_TRUE(item(u"Blur")->show_About(b)) << "another filter of the same file";
    // The owner is kept for the file, not for the single filter: Blur is asked with the second
    // window and still gets the first.
    EXPECT_EQ(plugin_.about_Owner(), reinterpret_cast<std::uintptr_t>(a));
    // Windows of wxWidgets are ended through Destroy and not by delete, since events may still be
    // waiting for them.
    first->Destroy();
    second->Destroy();
}

// The preview routine into a 2 x 2 bitmap: the plug-in's pixels are red, green, blue planes one byte apart.
struct PreviewTarget {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    PreviewTarget() {
        BITMAPINFO info{};
        // The negative height makes row 0 of the bitmap the top one, so GetPixel's coordinates
        // match the drawing order.
        info.bmiHeader = {40, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, bitmap);
    }
    ~PreviewTarget() {
        // The context goes first, because a bitmap cannot be deleted while it is selected into
        // one.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    void draw() const {
        std::uint8_t pixels[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
        // Each row holds two pixels of three bytes, so the distances are 6 bytes to the next row,
        // 3 to the next pixel and 1 to the next plane.
        PIPixelMap map{0, {0, 0, 2, 2}, 3, 6, 3, 1, pixels};
        PIVRect rect{0, 0, 2, 2};
        EXPECT_EQ(display_Pixels(&map, &rect, 0, 0, dc), 0);
    }
};

TEST(PreviewRoutine, PreviewPicturesAreDrawnUprightInTheirColours) {
    // Within a run on a picture with the preview flag: as the plug-in sees them.
    {
        Picture source(2, 2, 0), destination(2, 2, 0);
        // Only the claimed run matters here: the preview routine looks at the run in the slot. The
        // closing brace ends that run, so the second half draws with no run in progress.
        FilterRun run(destination.image, source.image, nullptr, {});
        ASSERT_TRUE(run.claim());
        PreviewTarget target;
        target.draw();
        EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(target.dc, 0, 1), RGB(0, 0, 255));
    }
    // Without the flag the bytes go as they are: rows bottom up, red and blue exchanged.
    PreviewTarget target;
    // The rows land in reverse and their bytes are read blue first. The bottom-left bytes 0, 0,
    // 255 therefore appear at the top as red, and the top-left 255, 0, 0 at the bottom as blue.
    target.draw();
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 0, 0)) << "the plug-in's bottom-left blue";
    EXPECT_EQ(GetPixel(target.dc, 0, 1), RGB(0, 0, 255)) << "the plug-in's top-left red";
    free_Preview();
}

TEST(ProgressWindow, OpensWithTheSecondReportAndShowsTheTimeLeft) {
    // Ends whatever an earlier test left behind, so that the next report really counts as the
    // first.
    progress::close_Window(false);
    progress::report_Progress(1, 10);
    EXPECT_EQ(progress::current_Window(), nullptr) << "the first report starts the clock";
    progress::report_Progress(5, 10);
    CProgressThread* window = progress::current_Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(ui::testing::pump_Until([&] { return window->frame()->IsShownOnScreen(); }));
    EXPECT_TRUE(ui::testing::check_Layout(window->frame())) << ui::testing::dump(window->dialog().hwnd());
    EXPECT_TRUE(tavtest::check_Screenshot(window->frame(), "addinyard_progress_9000"));
    const std::string tree = ui::testing::dump(window->dialog().hwnd());
    EXPECT_NE(tree.find("seconds remaining"), std::string::npos) << tree;

    // Enter does nothing; Cancel sets the abort flag and is disabled, and so does Escape.
    auto press = [&](int code) {
        // The event goes straight to the frame, so the test does not depend on which window has
        // the keyboard.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(window->frame());
        window->frame()->ProcessWindowEvent(key);
    };
    press(WXK_RETURN);
    window->dialog().OnOK();
    EXPECT_EQ(progress::test_Abort(), 0);
    EXPECT_TRUE(ui::testing::click(window->frame(), CProgressDlg::kCancel));
    EXPECT_EQ(progress::test_Abort(), 1);
    EXPECT_FALSE(ui::window_Of(window->dialog().GetDlgItem(CProgressDlg::kCancel))->IsEnabled());
    progress::close_Window(false);
    EXPECT_EQ(progress::current_Window(), nullptr);
    EXPECT_EQ(progress::test_Abort(), 0);

    // Closing also starts the count over, so it again takes two reports to open a window.
    progress::report_Progress(1, 10);
    progress::report_Progress(2, 10);
    ASSERT_TRUE(progress::current_Window());
    // The old pointer went with the closed window. The press lambda holds this variable by
    // reference, so it has to be set anew before the next key.
    window = progress::current_Window();
    press(WXK_ESCAPE);
    EXPECT_EQ(progress::test_Abort(), 1);
    EXPECT_TRUE(window->frame()->IsShown()) << "Escape does not close the window: the run does";
    progress::close_Window(false);
    EXPECT_EQ(progress::test_Abort(), 0);
}

}  // namespace
}  // namespace addinyard
