// The duration and rate of video files through ffprobe, on small videos ffmpeg makes for the test.
#include "platform/media/probe.h"

#include <gtest/gtest.h>

#include "platform/media/framegrabber.h"
#include "platform/media/tests/VideoSamples.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/error.h"

namespace {

TEST(VideoProbe, ReadsTheDurationOfAVideo) {
    TAV_NEED_TOOLS("ffmpeg", "ffprobe");
    tavtest::TempFolder folder;
    // Two frames at one frame a second, and at 25 a second.
    struct Case {
        const char* name;
        std::int64_t duration;
    };
    // Durations are in 100-nanosecond units: two frames at one a second last 2 s, or 20,000,000;
    // at 25 a second they last 0.08 s, or 800,000.
    for (const Case& c : {Case{"two.avi", 20'000'000}, Case{"two.mpg", 800'000}}) {
        SCOPED_TRACE(c.name);
        const std::u16string path = folder.wide(c.name);
        ASSERT_TRUE(tavtest::make_TestVideo(path));
        media::StreamTimes times;
        ASSERT_EQ(media::probe_Times(path, times), S_OK);
        // The 60 percent margin accepts a length that is one frame off, such as 10,000,000 for the
        // AVI file, but not a duration of 0.
        EXPECT_NEAR(static_cast<double>(times.duration), static_cast<double>(c.duration), c.duration * 0.6);
        EXPECT_EQ(times.rate, 1.0);
    }
    // Starting from values other than zero proves that probe_Times clears them when it fails.
    media::StreamTimes times{5, 2};
    EXPECT_EQ(media::probe_Times(folder.write("words.avi", "no video at all"), times),
              media::VFW_E_CANNOT_RENDER);
    EXPECT_EQ(times.duration, 0);
    EXPECT_EQ(times.rate, 0);
    EXPECT_EQ(media::probe_Times(folder.wide("missing.avi"), times),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(VideoProbe, TakesTheFirstDurationThatIsANumber) {
    struct Case {
        const char* output;
        std::int64_t duration;
    };
    // The rows cover the first of two numbers winning, the fall back from "N/A" to the next line,
    // "\r\n" line ends, and values out of range: -4 and 1e99 are both passed over, which leaves 0.
    const Case cases[] = {
        {"codec_type=video\nduration=2.500000\nduration=3.000000\n", 25'000'000},
        {"codec_type=video\nduration=N/A\nduration=1.040000\n", 10'400'000},  // the container's
        {"codec_type=video\r\nduration=0.5\r\n", 5'000'000},
        {"codec_type=video\nduration=N/A\n", 0},
        {"codec_type=video\nduration=-4\nduration=1e99\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::parse_Duration(c.output), c.duration) << c.output;
}

}  // namespace
