// What the image library's tests share: images made in memory, codecs by path, outside tools (ImageMagick,
// pngcheck, tiffinfo) run through a shell with their output, and a test that skips when a tool is missing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pixelon/codecs/CCodec.h"
#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace pixtest {

using pixelon::Rows;
using pixelon::RowsHolder;

struct CodecRelease {
    void operator()(pixelon::CCodec* codec) const {
        if (codec) codec->release();
    }
};
using CodecPtr = std::unique_ptr<pixelon::CCodec, CodecRelease>;

inline CodecPtr codec_For(const std::string& path, bool forReading) {
    return CodecPtr(FromFilename(text::from_Utf8(path).c_str(), forReading));
}

// A top-down RGBA image whose pixel (x, y) is colour(x, y) (red in the low byte).
struct TestImage {
    int width = 0;
    int height = 0;
    RowsHolder rows;
    TestImage(int w, int h, const std::function<DWORD(int, int)>& colour)
        : width(w), height(h), rows(pixelon::new_Rows32(w, h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixelon::set_Pixel(rows.get()[y], x, colour(x, y));
    }
    explicit TestImage(int w, int h) : width(w), height(h), rows(pixelon::new_Rows32(w, h)) {}
    DWORD at(int x, int y) const { return pixelon::pixel_At(rows.get()[y], x); }
};

// A colourful opaque pattern with no two neighbours alike.
inline DWORD pattern(int x, int y) {
    return DWORD(x * 37 & 255) | DWORD(y * 59 & 255) << 8 | DWORD((x + y) * 23 & 255) << 16 | 0xFF000000;
}

// Reads a whole file as RGBA through its codec; an empty image when it fails.
inline std::unique_ptr<TestImage> read_Rgba(const std::string& path) {
    CodecPtr codec = codec_For(path, true);
    if (!codec) return nullptr;
    auto image = std::make_unique<TestImage>(codec->get_Width(), codec->get_Height());
    if (!codec->read_Rgba(image->width, image->height, image->rows.get())) return nullptr;
    return image;
}

using tavtest::has_Tool;

#define PIXTEST_NEED_TOOL(name) TAV_NEED_TOOLS(name)

// Runs a shell command; its standard output (with its errors when asked), and the exit status in *status.
inline std::string run(const std::string& command, int* status = nullptr, bool withErrors = false) {
    return tavtest::run_Shell(command + (withErrors ? " 2>&1" : " 2>/dev/null"), status);
}

// ImageMagick's RGB bytes of a file (8 bits a sample), as its decoders see it.
inline std::string magick_Rgb(const std::string& path) {
    return run("convert '" + path + "[0]' -depth 8 rgb:-");
}

// The RGB bytes of an image read by our codecs.
inline std::string rgb_Of(const TestImage& image) {
    std::string out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.append(reinterpret_cast<const char*>(image.rows.get()[y] + 4 * x), 3);
    return out;
}

// ImageMagick's count of differing pixels between two files ("0" when alike).
inline std::string differing_Pixels(const std::string& a, const std::string& b) {
    return run("compare -metric AE '" + a + "' '" + b + "' null:", nullptr, true);
}

// The largest difference of two byte strings of one length, -1 for different lengths; what a failure
// prints instead of the bytes themselves.
inline int largest_Gap(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return -1;
    int gap = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        gap = std::max(gap, std::abs(int(BYTE(a[i])) - int(BYTE(b[i]))));
    return gap;
}

inline testing::AssertionResult same_Bytes(const std::string& a, const std::string& b, int tolerance = 0) {
    const int gap = largest_Gap(a, b);
    if (gap >= 0 && gap <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "sizes " << a.size() << " and " << b.size() << ", largest difference " << gap;
}

// Makes a file with ImageMagick; false when convert fails.
inline bool magick(const std::string& arguments) {
    int status = 0;
    run("convert " + arguments, &status);
    return status == 0;
}

}  // namespace pixtest
