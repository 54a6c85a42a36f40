// Small videos of ffmpeg's test source for the tests of the frame grabber and the video filter. The test
// source's first frame has colour bars across its middle, black at the top left and orange at the bottom
// left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"

namespace tavtest {

// Writes a 64 × 48 video of two frames; the container follows the name's extension. False when ffmpeg fails.
inline bool make_TestVideo(const std::u16string& path) {
    // MPEG-1 takes only the standard frame rates.
    const bool mpeg = path.size() > 4 && path.compare(path.size() - 4, 4, u".mpg") == 0;
    win::ProcessStart start;
    start.arguments = {
        u"ffmpeg",    u"-nostdin", u"-loglevel",
        u"error",     u"-y",       u"-f",
        u"lavfi",     u"-i",       mpeg ? u"testsrc=size=64x48:rate=25" : u"testsrc=size=64x48:rate=1",
        u"-frames:v", u"2",        u"file:" + path};
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return false;
    const win::COwnedHandle child(process.hProcess), thread(process.hThread);
    DWORD exitCode = 1;
    return WaitForSingleObject(child.get(), INFINITE) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(child.get(), &exitCode) && exitCode == 0;
}

// Known colours of the first frame at a few points, as red, green, blue; lossy codecs stay within
// kVideoTolerance of them.
struct VideoPoint {
    int x, y;
    std::uint8_t red, green, blue;
};
inline const std::vector<VideoPoint>& test_VideoPoints() {
    static const std::vector<VideoPoint> points = {
        {2, 2, 0, 0, 0},     {2, 40, 255, 48, 0},   {12, 24, 0, 255, 255}, {20, 24, 255, 0, 255},
        {28, 24, 0, 0, 255}, {36, 24, 255, 255, 0}, {44, 24, 0, 255, 0},   {52, 24, 255, 0, 0},
    };
    return points;
}
inline constexpr int kVideoTolerance = 48;

}  // namespace tavtest
