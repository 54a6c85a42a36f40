// Pictures through real files that ImageMagick writes and reads: the colours arrive blue first with the top
// row on top, saving writes what ImageMagick reads back, unknown names and broken files are told apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "viewers/document/ImageFiles.h"
#include "viewers/tests/ImageTesting.h"

namespace {

using namespace viewers;

// Runs convert with the arguments; true when it succeeded.
bool convert(const std::string& arguments) {
    // The shell parses the arguments as they stand, so quoting is up to the caller, as with 'point
    // 0,0' below. Both output streams are dropped, which leaves the exit status as the one sign of
    // failure.
    return tavtest::run_System(("convert " + arguments + " > /dev/null 2>&1").c_str()) == 0;
}

// Widens byte by byte without decoding, so it gives the right name for plain ASCII paths, which
// the tests here use.
std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { TAV_NEED_TOOLS("convert"); }
    // GoogleTest builds a new fixture object for each test, so each test gets a TempFolder of its
    // own.
    tavtest::TempFolder folder_{"viewer-files"};
};

TEST_F(ImageFiles, ReadsPixelsBlueFirstTopRowOnTop) {
    // 2 x 2: red, green / blue, white.
    const std::string path = folder_.path("four.png");
    // The canvas starts white and three points are drawn over it, which leaves (1,1) white. In
    // ImageMagick "lime" is the full 0,255,0, while "green" would be 0,128,0. The PNG24: prefix
    // asks for plain RGB, not a palette.
    ASSERT_TRUE(
        convert("-size 2x2 xc:white -fill red -draw 'point 0,0' -fill lime -draw 'point 1,0' "
                "-fill blue -draw 'point 0,1' PNG24:" +
                path));
    for (const char* format : {"png", "bmp", "tif"}) {
        const std::string file = folder_.path(std::string("four.") + format);
        // The png is the source of the other two formats and is not converted onto itself.
        if (file != path) {
            ASSERT_TRUE(convert(path + " " + file));
        }
        auto read = read_ImageFile(wide(file));
        // An assertion, not an expectation: the lines after it go through the picture pointer.
        ASSERT_EQ(read.result, ReadResult::Read) << format;
        EXPECT_EQ(read.picture->width(), 2);
        // The mask drops the fourth byte, so just the colours count. Red is 0xFF0000 as a number,
        // with blue in the lowest byte, which comes first in little-endian memory.
        EXPECT_EQ(read.picture->at(0, 0) & 0xFFFFFF, 0xFF0000u) << format;
        EXPECT_EQ(read.picture->at(1, 0) & 0xFFFFFF, 0x00FF00u) << format;
        EXPECT_EQ(read.picture->at(0, 1) & 0xFFFFFF, 0x0000FFu) << format;
        EXPECT_EQ(read.picture->at(1, 1) & 0xFFFFFF, 0xFFFFFFu) << format;
        // The bottom row comes first in memory.
        EXPECT_EQ(read.picture->at_Row(0, 0) & 0xFFFFFF, 0x0000FFu) << format;
    }
}

TEST_F(ImageFiles, SavedPicturesReadBackInImageMagickAndUnchangedInMemory) {
    auto picture = viewertest::picture({{0x00FF0000u, 0x0000FF00u, 0x000000FFu}});
    // A copy taken before saving, so that a writer that flips rows or touches the fourth byte in
    // place would show up in the comparison below.
    const auto before = viewertest::pixels_Of(*picture);
    const std::string path = folder_.path("saved.png");
    ASSERT_TRUE(write_ImageFile(wide(path), *picture));
    EXPECT_EQ(viewertest::pixels_Of(*picture), before);
    const std::string text = folder_.path("saved.txt");
    // With 8 bits a channel the dump counts from 0 to 255, and without alpha it prints three
    // numbers per pixel, the form searched for below.
    ASSERT_TRUE(convert(path + " -depth 8 -alpha off txt:" + text));
    const std::string dump = tavtest::TempFolder::read_File(text);
    EXPECT_NE(dump.find("0,0: (255,0,0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("1,0: (0,255,0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("2,0: (0,0,255)"), std::string::npos) << dump;
    auto back = read_ImageFile(wide(path));
    ASSERT_EQ(back.result, ReadResult::Read);
    EXPECT_EQ(back.picture->at(2, 0) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ImageFiles, UnknownNamesAndBrokenFilesAreToldApart) {
    auto picture = viewertest::ramp(2, 2);
    // The content is the same good picture in both calls, so it is the name alone that makes them
    // fail.
    EXPECT_FALSE(write_ImageFile(wide(folder_.path("noextension")), *picture));
    EXPECT_FALSE(write_ImageFile(wide(folder_.path("picture.xyz")), *picture));
    // A missing file gives the same result as an unknown ending, although png is a known one;
    // Failed is kept for a file that is there but damaged.
    EXPECT_EQ(read_ImageFile(wide(folder_.path("missing.png"))).result, ReadResult::Unknown);
    EXPECT_EQ(read_ImageFile(wide(folder_.path("picture.xyz"))).result, ReadResult::Unknown);
    // A PNG cut short opens but cannot be read.
    const std::string whole = folder_.path("whole.png");
    ASSERT_TRUE(convert("-size 64x64 plasma:fractal -seed 1 " + whole));
    const std::string content = tavtest::TempFolder::read_File(whole);
    const std::string cut = folder_.file("cut.png", content.substr(0, content.size() / 2));
    EXPECT_EQ(read_ImageFile(wide(cut)).result, ReadResult::Failed);
    // A picture without pixels is refused even under a name whose format is known.
    CImageBuffer empty(0, 0);
    EXPECT_FALSE(write_ImageFile(wide(folder_.path("empty.png")), empty));
}

}  // namespace
