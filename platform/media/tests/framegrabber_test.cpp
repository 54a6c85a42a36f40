/*
 * Checks grab_FirstFrame against real videos that ffmpeg makes in a temporary folder: size and
 * colours of a good frame, the error code of each kind of bad input, and the result when ffmpeg
 * cannot be found. The fixture is built anew for each test, so the files of one test are not seen
 * by the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/media/framegrabber.h"
#include "platform/media/tests/VideoSamples.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

class FrameGrabberTest : public ::testing::Test {
protected:
    void SetUp() override { TAV_NEED_TOOLS("ffmpeg"); }
    tavtest::TempFolder folder_;
};

// Pixels lie row by row, three bytes each: the red byte of point (2, 40) in a frame 64 wide is at
// (40 * 64 + 2) * 3 = 7686.
std::uint8_t sample(const media::Frame& frame, int x, int y, int channel) {
    return frame.rgb[std::size_t(y * frame.width + x) * 3 + std::size_t(channel)];
}

// Both containers, and a name that begins with "-", which is still read as a file.
TEST_F(FrameGrabberTest, FirstFrameHasTheVideoSizeAndColours) {
    for (const char* name : {"clip.avi", "clip.mpg", "-i.avi"}) {
        SCOPED_TRACE(name);
        const std::u16string path = folder_.wide(name);
        ASSERT_TRUE(tavtest::make_TestVideo(path));
        media::Frame frame;
        // The limit of 1,048,576 pixels is far above the 64 * 48 = 3072 of the sample.
        ASSERT_EQ(media::grab_FirstFrame(path, frame, 1u << 20), S_OK);
        ASSERT_EQ(frame.width, 64);
        ASSERT_EQ(frame.height, 48);
        ASSERT_EQ(frame.rgb.size(), 64u * 48u * 3u);
        for (const auto& point : tavtest::test_VideoPoints()) {
            SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
            EXPECT_NEAR(sample(frame, point.x, point.y, 0), point.red, tavtest::kVideoTolerance);
            EXPECT_NEAR(sample(frame, point.x, point.y, 1), point.green, tavtest::kVideoTolerance);
            EXPECT_NEAR(sample(frame, point.x, point.y, 2), point.blue, tavtest::kVideoTolerance);
        }
    }
}

TEST_F(FrameGrabberTest, FailuresLeaveTheFrameEmpty) {
    const std::u16string video = folder_.wide("clip.avi");
    ASSERT_TRUE(tavtest::make_TestVideo(video));
    // The last case allows 3071 pixels, one fewer than the sample has, to test the exact edge of
    // the limit.
    const struct {
        const char* what;
        std::u16string path;
        std::uint64_t maxPixels;
        HRESULT expected;
    } cases[] = {
        {"text file", folder_.write("notes.avi", "no video in here\n"), 1u << 20, media::VFW_E_CANNOT_RENDER},
        {"empty file", folder_.write("empty.mpg", ""), 1u << 20, media::VFW_E_CANNOT_RENDER},
        {"missing file", folder_.wide("none.avi"), 1u << 20, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"folder", folder_.wide(), 1u << 20, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"frame above the ceiling", video, 64 * 48 - 1, E_OUTOFMEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        media::Frame frame;
        // A value left from before the call shows that a failure resets the frame, and does not
        // merely leave a new one untouched.
        frame.width = 5;
        EXPECT_EQ(media::grab_FirstFrame(c.path, frame, c.maxPixels), c.expected);
        EXPECT_EQ(frame.width, 0);
        EXPECT_TRUE(frame.rgb.empty());
    }
}

TEST_F(FrameGrabberTest, WithoutTheProgramNoGraphCanBeBuilt) {
    // The video has to be made before PATH changes, since make_TestVideo runs ffmpeg as well.
    const std::u16string video = folder_.wide("clip.avi");
    ASSERT_TRUE(tavtest::make_TestVideo(video));
    const char* path = std::getenv("PATH");
    // A copy is needed because setenv may invalidate the pointer that getenv returned.
    const std::string saved = path ? path : "";
    ASSERT_EQ(setenv("PATH", folder_.path().c_str(), 1), 0);
    media::Frame frame;
    const HRESULT hr = media::grab_FirstFrame(video, frame, 1u << 20);
    // PATH is restored before the checks, so their outcome cannot leave later tests without their
    // tools.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(frame.rgb.empty());
}

}  // namespace
