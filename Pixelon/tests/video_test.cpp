/*
 * Checks that a video file can be imported as a picture of its first frame. The fixture creates
 * the import filter once per test, makes a short sample video in a temporary folder and loads it
 * as an IImage; the tests then read the image's rows, draw it through GDI or export it as a
 * bitmap. Colours are compared with known points of the sample within a tolerance, but the
 * exported bitmap has to match the loaded frame exactly. Inputs without a frame have to fail and
 * leave the caller's pointer as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Pixelon/formats/FormatFilterKinds.h"
#include "Pixelon/formats/video/CVideoFramePicture.h"
#include "Pixelon/formats/video/VideoFilter.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/media/framegrabber.h"
#include "platform/media/tests/VideoSamples.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

class VideoFilterTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests can use
    // import_ without checking it.
    void SetUp() override {
        TAV_NEED_TOOLS("ffmpeg");
        ComPtr<IImageFilter> filter;
        ASSERT_EQ(pixelon::create_VideoFilter(filter.GetAddressOf()), S_OK);
        ASSERT_EQ(filter->QueryInterface(com::iid_of<IImportFilter>,
                                         reinterpret_cast<void**>(import_.GetAddressOf())),
                  S_OK);
    }

    // Failures are recorded with EXPECT, because ASSERT can only be used in a function that
    // returns void. The result is then an empty pointer, so callers have to test it before use.
    ComPtr<IImage> load(const std::u16string& path) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(import_->load_File(object.GetAddressOf(), path.c_str()), S_OK);
        ComPtr<IImage> image;
        if (object)
            object->QueryInterface(com::iid_of<IImage>, reinterpret_cast<void**>(image.GetAddressOf()));
        return image;
    }

    std::u16string video(const char* name) {
        const std::u16string path = folder_.wide(name);
        EXPECT_TRUE(tavtest::make_TestVideo(path));
        return path;
    }

    tavtest::TempFolder folder_;
    ComPtr<IImportFilter> import_;
};

// Compares the red, green and blue bytes of a pixel with a test point.
void expect_Colour(const BYTE* pixel, const tavtest::VideoPoint& point) {
    SCOPED_TRACE(testing::Message() << "at " << point.x << "," << point.y);
    EXPECT_NEAR(pixel[0], point.red, tavtest::kVideoTolerance);
    EXPECT_NEAR(pixel[1], point.green, tavtest::kVideoTolerance);
    EXPECT_NEAR(pixel[2], point.blue, tavtest::kVideoTolerance);
}

// Both containers, and a name that begins with "-", which is still read as a file.
TEST_F(VideoFilterTest, ImportsTheFirstFrameTopRowFirst) {
    for (const char* name : {"clip.avi", "clip.mpg", "-frames.avi"}) {
        SCOPED_TRACE(name);
        ComPtr<IImage> image = load(video(name));
        ASSERT_TRUE(image);
        int width = 0, height = 0;
        ASSERT_EQ(image->get_Size(&width, &height), S_OK);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
        void* bits = nullptr;
        ASSERT_EQ(image->get_Bits(&bits), S_OK);
        ASSERT_NE(bits, nullptr);
        const auto rows = static_cast<pixelon::Rows>(bits);
        for (const auto& point : tavtest::test_VideoPoints()) {
            // Pixels take four bytes with red first, and row 0 is the top one. A point at x = 10
            // starts at byte 40 of its row and has its alpha in byte 43.
            expect_Colour(rows[point.y] + 4 * point.x, point);
            EXPECT_EQ(rows[point.y][4 * point.x + 3], 255);
        }
        // Two frames: two seconds at the AVI's one frame a second, 80 ms at the MPEG file's 25.
        const auto* picture = dynamic_cast<pixelon::CVideoFramePicture*>(image.Get());
        ASSERT_NE(picture, nullptr);
        if (tavtest::judge_Present("ffprobe")) {
            // Durations count units of 100 ns, so 2 s are 20,000,000 and 80 ms are 800,000. The 60
            // % margin admits 8,000,000 to 32,000,000 for the AVI files and 320,000 to 1,280,000
            // for the MPEG file, so a length that is off by one frame still passes.
            const double expected = std::string_view(name) == "clip.mpg" ? 800'000 : 20'000'000;
            EXPECT_NEAR(static_cast<double>(picture->get_Duration()), expected, expected * 0.6);
            EXPECT_EQ(picture->get_Rate(), 1.0);
        }
    }
}

// The frame is drawn upright in its true colours, however the picture keeps it.
TEST_F(VideoFilterTest, DrawsTheFrameUpright) {
    ComPtr<IImage> image = load(video("clip.avi"));
    ASSERT_TRUE(image);
    ComPtr<IDisplayImage> display;
    ASSERT_EQ(image->QueryInterface(IID_IDisplayImage, reinterpret_cast<void**>(display.GetAddressOf())),
              S_OK);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 48);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(dc && bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT bounds{0, 0, 64, 48};
    EXPECT_EQ(display->draw(dc, &bounds), S_OK);
    for (const auto& point : tavtest::test_VideoPoints()) {
        const COLORREF colour = GetPixel(dc, point.x, point.y);
        // A COLORREF keeps red in its lowest byte; the macros take it apart into the red, green,
        // blue order that expect_Colour reads.
        const BYTE rgb[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
        expect_Colour(rgb, point);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(VideoFilterTest, FilesWithoutAFrameFailAndHandNothingOut) {
    const struct {
        const char* what;
        std::u16string path;
        HRESULT expected;
    } cases[] = {
        {"text file", folder_.write("notes.avi", "no video in here\n"), media::VFW_E_CANNOT_RENDER},
        {"missing file", folder_.wide("none.mpg"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An arbitrary address that is compared but not dereferenced. As it is not null, the check
        // below also notices a failing load_File that sets the pointer to null.
        IUnknown* sentinel = reinterpret_cast<IUnknown*>(std::uintptr_t(0x1234));
        IUnknown* out = sentinel;
        EXPECT_EQ(import_->load_File(&out, c.path.c_str()), c.expected);
        EXPECT_EQ(out, sentinel);
    }
}

TEST_F(VideoFilterTest, FrameSavesThroughTheBitmapFilter) {
    ComPtr<IImage> image = load(video("clip.avi"));
    ASSERT_TRUE(image);
    ComPtr<IImageFilter> bmp;
    ASSERT_EQ(pixelon::create_FormatFilter(pixelon::FormatFilterKind::Bmp, bmp.GetAddressOf()), S_OK);
    ComPtr<IExportFilter> exporter;
    ASSERT_EQ(
        bmp->QueryInterface(com::iid_of<IExportFilter>, reinterpret_cast<void**>(exporter.GetAddressOf())),
        S_OK);
    const std::u16string target = folder_.wide("frame.bmp");
    ASSERT_EQ(exporter->save_File(target.c_str(), image.Get()), S_OK);

    pixelon::CRgbImg saved;
    ASSERT_TRUE(saved.read_File(target.c_str()));
    ASSERT_EQ(saved.get_Width(), 64);
    ASSERT_EQ(saved.get_Height(), 48);
    void* bits = nullptr;
    ASSERT_EQ(image->get_Bits(&bits), S_OK);
    const auto frame = static_cast<pixelon::Rows>(bits);
    // Compared without a tolerance, since both sides come from the same decoded frame. The loop
    // stops before the fourth byte, so alpha plays no part.
    for (const auto& point : tavtest::test_VideoPoints())
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(saved.get_Rows()[point.y][4 * point.x + channel],
                      frame[point.y][4 * point.x + channel]);
}

}  // namespace
