/*
 * Tests the image layer on real files: thumbnails and their cached preview files, full-size
 * images, drawing, the image list and file mapping. The fixture points TMPDIR at a folder of its
 * own, so each test starts with no previews and can damage, age or replace them. Most tests write
 * a generated bitmap, load it through CImage, and compare the picture in memory with the bytes of
 * the preview on disk. A preview is tied to its image by path and by modification time, so the
 * tests set file times explicitly where reuse matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/images/CMappedFile.h"
#include "TavCore/tests/image_fixtures.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::bmp;

// Written as 0xRRGGBB, the reverse of a COLORREF. Passed to bmp in this order they give an image
// red at the top and blue at the bottom, so a flipped picture or swapped channels show up in the
// pixel checks.
constexpr std::uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// A picture without a preview returns a null name; it becomes an empty string here instead of
// reaching the converter.
std::string narrow(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string();
}

// Sets access and modification time alike. A failed ASSERT leaves only this helper, not the
// calling test, though the test still counts as failed.
void set_Time(const std::string& path, time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Previews go to a temporary folder of the test's own.
class ImageData : public ::testing::Test {
protected:
    // TMPDIR belongs to the whole process, so the old value is copied before setenv, which may
    // invalidate the pointer getenv gave.
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        if (old) oldTemp_ = old;
        hadTemp_ = old != nullptr;
        setenv("TMPDIR", temp_.path().c_str(), 1);
    }
    void TearDown() override {
        // An unset variable and an empty one are different states; hadTemp_ keeps them apart so
        // that the environment is put back exactly.
        if (hadTemp_)
            setenv("TMPDIR", oldTemp_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Must match the name the image code builds: the effective user id keeps the users of one
    // temporary folder apart.
    std::string preview_Folder() const { return temp_.path("tav-previews-" + std::to_string(::geteuid())); }
    std::u16string image(const std::string& name, const std::string& content) const {
        return images_.write(name, content);
    }

    tavtest::TempFolder temp_;
    tavtest::TempFolder images_;
    std::string oldTemp_;
    bool hadTemp_ = false;
};

struct SizeCase {
    const char* name;
    int width, height;
    LONG thumbWidth, thumbHeight;
};

TEST_F(ImageData, ThumbnailSizesAndFileLayout) {
    // The longer side becomes 128 and the other is scaled with it, truncating: 1000 × 3 gives 128
    // * 3 / 1000 = 0, which is raised to 1 so that the thumbnail has a row.
    const SizeCase cases[] = {
        {"wide", 1000, 500, 128, 64},
        {"tall", 500, 1000, 64, 128},
        {"square", 300, 300, 128, 128},
        {"side truncating to 0 becomes 1", 1000, 3, 128, 1},
        {"small images are enlarged", 10, 5, 128, 64},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string path = image(std::string(c.name) + ".bmp", bmp(c.width, c.height, RED, BLUE));
        CImage picture;
        ASSERT_TRUE(picture.load(path.c_str()));
        EXPECT_TRUE(picture.is_Loaded());
        EXPECT_EQ(picture.get_Width(), c.width);
        EXPECT_EQ(picture.get_Height(), c.height);
        EXPECT_EQ(picture.get_PreviewWidth(), c.thumbWidth);
        EXPECT_EQ(picture.get_PreviewHeight(), c.thumbHeight);

        std::string file = tavtest::TempFolder::read_File(narrow(picture.get_PreviewFileName()));
        // 56 bytes come before the pixels and 4 after them, with 4 bytes a pixel: the wide case
        // has 60 + 4 * 128 * 64 = 32828 bytes.
        ASSERT_EQ(file.size(), 60 + 4 * std::size_t(c.thumbWidth * c.thumbHeight));
        auto at32 = [&](std::size_t offset) {
            std::uint32_t v = 0;
            std::memcpy(&v, file.data() + offset, 4);
            return v;
        };
        struct stat status {};
        ASSERT_EQ(::stat(narrow(path.c_str()).c_str(), &status), 0);
        EXPECT_EQ(file.substr(0, 4), "22RP");
        // The stamp is the image's modification time cut to 32 bits; a later load compares it to
        // decide whether the preview still holds.
        EXPECT_EQ(at32(4), std::uint32_t(status.st_mtime));
        EXPECT_EQ(at32(8), std::uint32_t(c.width));
        EXPECT_EQ(at32(12), std::uint32_t(c.height));
        // A 40-byte bitmap header starts at offset 16, so the pixels start at 56. The width and
        // height at 8 and 12 are the image's own, those at 20 and 24 the thumbnail's.
        EXPECT_EQ(at32(16), 40u);
        EXPECT_EQ(at32(20), std::uint32_t(c.thumbWidth));
        EXPECT_EQ(at32(24), std::uint32_t(c.thumbHeight));
        EXPECT_EQ(at32(28), 0x00200001u);  // one plane, 32 bits
        EXPECT_EQ(at32(36), 4 * std::uint32_t(c.thumbWidth * c.thumbHeight));
    }
}

TEST_F(ImageData, PixelsAreStoredBottomUpInBlueGreenRedOrder) {
    std::u16string path = image("halves.bmp", bmp(1000, 500, RED, BLUE));
    CImage picture;
    ASSERT_TRUE(picture.load(path.c_str()));
    BYTE* const* rows = picture.get_Data();
    ASSERT_NE(rows, nullptr);
    // Row 0 is the bottom row: blue, stored as blue, green, red.
    EXPECT_EQ(rows[0][0], 0xFF);
    EXPECT_EQ(rows[0][1], 0x00);
    EXPECT_EQ(rows[0][2], 0x00);
    const BYTE* top = rows[picture.get_PreviewHeight() - 1];
    EXPECT_EQ(top[0], 0x00);
    EXPECT_EQ(top[2], 0xFF);
    // The file holds the same bytes.
    std::string file = tavtest::TempFolder::read_File(narrow(picture.get_PreviewFileName()));
    // The first stored pixel is the bottom left one, at offset 56; its red byte is at 58. The cast
    // is needed because a signed char would make 0xFF compare as -1.
    EXPECT_EQ(BYTE(file[56]), 0xFF);
    EXPECT_EQ(BYTE(file[58]), 0x00);
}

TEST_F(ImageData, ValidPreviewIsReadInsteadOfTheImage) {
    std::string name = "kept.bmp";
    std::u16string path = image(name, bmp(200, 100, RED, BLUE));
    set_Time(images_.path(name), 1000000000);
    {
        // The scope ends this picture before the image is overwritten, so the next one can get its
        // data only from the preview on disk.
        CImage first;
        ASSERT_TRUE(first.load(path.c_str()));
    }
    // The image no longer decodes, but its stamp is unchanged: the preview serves.
    tavtest::TempFolder::write_To(images_.path(name), "not an image");
    // Writing changed the modification time; setting it back makes the stamp match again.
    set_Time(images_.path(name), 1000000000);
    CImage second;
    ASSERT_TRUE(second.load(path.c_str()));
    // The size of the full image comes from the preview's header here, as the file itself can no
    // longer be decoded.
    EXPECT_EQ(second.get_Width(), 200);
    EXPECT_EQ(second.get_PreviewHeight(), 64);

    // Touched: the preview is stale, and the broken file gives none.
    set_Time(images_.path(name), 1000000100);
    // A failed reload also clears what the picture held, so no old size or pixels remain.
    EXPECT_FALSE(second.reload());
    EXPECT_EQ(second.get_Width(), 0);
    CImage third;
    EXPECT_FALSE(third.load(path.c_str()));

    // A new image under the same name gets a new preview.
    tavtest::TempFolder::write_To(images_.path(name), bmp(100, 400, RED, BLUE));
    ASSERT_TRUE(third.load(path.c_str()));
    // 100 × 400 scales to 32 × 128. The same object loads after its earlier failure, so a failure
    // is not final for a CImage.
    EXPECT_EQ(third.get_PreviewWidth(), 32);
}

TEST_F(ImageData, DamagedPreviewsAreRebuiltNeverReadPast) {
    std::string name = "damaged.bmp";
    std::u16string path = image(name, bmp(1000, 500, RED, BLUE));
    CImage picture;
    ASSERT_TRUE(picture.load(path.c_str()));
    const std::string preview = narrow(picture.get_PreviewFileName());
    const std::string good = tavtest::TempFolder::read_File(preview);
    ASSERT_EQ(good.size(), 32828u);

    // Returns a copy of the good preview with the four bytes at the offset replaced, so each case
    // has a single wrong field.
    auto with32 = [&](std::size_t offset, std::uint32_t v) {
        std::string bad = good;
        std::memcpy(&bad[offset], &v, 4);
        return bad;
    };
    struct DamageCase {
        const char* name;
        std::string content;
    };
    // The cut cases stop inside the header, right after it, and one row of 128 pixels short.
    // 0xFFFFFFC0 is -64 as a signed number: the right height with the wrong sign.
    const DamageCase cases[] = {
        {"empty", ""},
        {"shorter than its header", good.substr(0, 30)},
        {"header only", good.substr(0, 56)},
        {"pixels cut short", good.substr(0, 56 + 4 * 128 * 63)},
        {"wrong magic", with32(0, 0x12345678)},
        {"stale stamp", with32(4, 1)},
        {"thumbnail too wide", with32(20, 4096)},
        {"thumbnail of no width", with32(20, 0)},
        {"negative height", with32(24, 0xFFFFFFC0)},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        tavtest::TempFolder::write_To(preview, c.content);
        CImage again;
        ASSERT_TRUE(again.load(path.c_str()));
        EXPECT_EQ(again.get_PreviewWidth(), 128);
        EXPECT_EQ(again.get_PreviewHeight(), 64);
        // The load must succeed and also repair the file: it is rebuilt from the image byte for
        // byte, stamp included.
        EXPECT_EQ(tavtest::TempFolder::read_File(preview), good);
    }
}

TEST_F(ImageData, SharedPreviewFolderIsNeverUsed) {
    std::u16string path = image("shared.bmp", bmp(100, 100, RED, BLUE));
    // Another user's folder in the name's place: open to everybody.
    ASSERT_EQ(::mkdir(preview_Folder().c_str(), 0777), 0);
    // The umask can take bits away from the mode given to mkdir, so chmod sets it outright. The
    // test's own user owns this folder, which makes the open mode the only reason to refuse it.
    ASSERT_EQ(::chmod(preview_Folder().c_str(), 0777), 0);
    CImage picture;
    EXPECT_EQ(picture.get_PreviewFileName(), nullptr);
    EXPECT_FALSE(picture.load(path.c_str()));
    EXPECT_TRUE(std::filesystem::is_empty(preview_Folder()));

    // A link planted in its place is not followed.
    ASSERT_EQ(::rmdir(preview_Folder().c_str()), 0);
    tavtest::TempFolder elsewhere;
    // The target is private and the user's own, so only the link itself can be the reason for the
    // refusal.
    ASSERT_EQ(::chmod(elsewhere.path().c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), preview_Folder().c_str()), 0);
    EXPECT_FALSE(picture.load(path.c_str()));
    EXPECT_TRUE(elsewhere.names().empty());

    // The user's own folder is made private.
    ASSERT_EQ(::unlink(preview_Folder().c_str()), 0);
    // With the name free again, the load creates the folder itself. The same picture serves, as
    // the refusals before left it usable.
    ASSERT_TRUE(picture.load(path.c_str()));
    struct stat status {};
    // lstat looks at the entry itself; stat would follow a link and report its target.
    ASSERT_EQ(::lstat(preview_Folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ImageData, ImagesThatGiveNoPreview) {
    tavtest::TempFolder::write_To(images_.path("truncated.bmp"), bmp(100, 100, RED, BLUE).substr(0, 300));
    struct FailCase {
        const char* name;
        std::u16string path;
    };
    const FailCase cases[] = {
        {"a folder", images_.wide()},
        {"a missing file", images_.wide("missing.bmp")},
        {"a truncated image", images_.wide("truncated.bmp")},
        {"no image at all", image("text.bmp", "hello")},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImage picture;
        EXPECT_FALSE(picture.load(c.path.c_str()));
        EXPECT_FALSE(picture.is_Loaded());
        EXPECT_EQ(picture.get_Width(), 0);
        EXPECT_EQ(picture.get_PreviewWidth(), 0);
        EXPECT_EQ(picture.get_Data(), nullptr);
    }
    CImage never;
    EXPECT_FALSE(never.load(nullptr));
    EXPECT_EQ(never.get_Height(), 0);
    EXPECT_EQ(never.get_PreviewHeight(), 0);
    EXPECT_FALSE(never.reload());
    LONG width = 7, height = 7;
    EXPECT_EQ(never.get_ImageSize(&width, &height), E_FAIL);

    // An image of no width has no thumbnail size.
    CImageData data;
    BYTE pixel[4] = {};
    BYTE* rows[1] = {pixel};
    // A zero side is refused in either direction, before a scale could be worked out from it.
    EXPECT_FALSE(data.CreatePreview(CImageData::get_PreviewFileName(u"zero"), rows, 0, 1, 0));
    EXPECT_FALSE(data.CreatePreview(CImageData::get_PreviewFileName(u"zero"), rows, 1, 0, 0));
}

// Names come from the text of the path alone, and neither image exists here. Letter case counts,
// since two such paths can be two files.
TEST_F(ImageData, PreviewNamesFollowThePathAsWritten) {
    const std::u16string lower = CImageData::get_PreviewFileName(u"/pics/a.jpg");
    const std::u16string upper = CImageData::get_PreviewFileName(u"/pics/A.JPG");
    EXPECT_NE(lower, upper);
    const std::u16string folder = text::from_Utf8(preview_Folder()) + u"/";
    ASSERT_EQ(lower.substr(0, folder.size()), folder);
    // Eight characters and the four of ".prv" follow the folder.
    EXPECT_EQ(lower.size(), folder.size() + 12);
    EXPECT_EQ(lower.substr(lower.size() - 4), u".prv");
}

TEST_F(ImageData, FullImageOnDemand) {
    std::u16string path = image("full.bmp", bmp(40, 20, RED, BLUE));
    CImage picture;
    ASSERT_TRUE(picture.load(path.c_str()));
    LONG width = 0, height = 0;
    // The size is that of the image, 40 × 20, not of its 128 × 64 thumbnail.
    ASSERT_EQ(picture.get_ImageSize(&width, &height), S_OK);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    // The order differs from get_Data in both ways: there row 0 is the bottom one and blue comes
    // first. Code that moves pixels between the two must flip the rows and swap the channels.
    BYTE** rows = nullptr;
    ASSERT_EQ(picture.get_ImageBits(&rows), S_OK);
    ASSERT_NE(rows, nullptr);
    // Full rows run top-down in red, green, blue order: the top is red.
    EXPECT_EQ(rows[0][0], 0xFF);
    EXPECT_EQ(rows[0][2], 0x00);
    EXPECT_TRUE(picture.release_Reader());
}

// Colours at the top and the bottom of what a drawing puts into (10, 10, 74, 42) of a white 84 × 52 surface.
struct Drawn {
    bool drew;
    COLORREF top, bottom, outside;
};
// Draws on a memory bitmap and samples single pixels. The callable gets the device context and the
// target rectangle, and returns whether it drew.
template <typename Draw>
Drawn draw_Into(Draw draw) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen and not from dc: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 84, 52);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 84, 52};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, white);
    DeleteObject(white);
    // Braces evaluate their items from left to right, so the drawing is done before the pixels are
    // read; parentheses would not promise that order. Rows 12 and 40 lie just inside the target's
    // rows 10 to 41, and (5, 5) lies outside it. The mask drops the unused high byte.
    Drawn drawn{draw(dc, RECT{10, 10, 74, 42}), GetPixel(dc, 40, 12) & 0xFFFFFF,
                GetPixel(dc, 40, 40) & 0xFFFFFF, GetPixel(dc, 5, 5) & 0xFFFFFF};
    // The bitmap must be out of the context before it is deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

TEST_F(ImageData, ThumbnailAndFullImageDrawUprightInTheirColours) {
    // 200 × 100 has the same 2:1 shape as the 64 × 32 target, so the picture reaches the sampled
    // rows near both edges.
    std::u16string path = image("drawn.bmp", bmp(200, 100, RED, BLUE));
    CImage picture;
    // Without a path there is nothing to draw.
    EXPECT_FALSE(draw_Into([&](HDC dc, const RECT& r) { return picture.draw_Thumbnail(dc, r); }).drew);
    ASSERT_TRUE(picture.load(path.c_str()));
    for (bool thumbnail : {true, false}) {
        SCOPED_TRACE(thumbnail ? "thumbnail" : "full image");
        Drawn drawn = draw_Into([&](HDC dc, const RECT& r) {
            return thumbnail ? picture.draw_Thumbnail(dc, r) : picture.draw_Scaled(dc, r);
        });
        EXPECT_TRUE(drawn.drew);
        EXPECT_EQ(drawn.top, 0x0000FFu);  // red as a COLORREF
        EXPECT_EQ(drawn.bottom, 0xFF0000u);
        EXPECT_EQ(drawn.outside, 0xFFFFFFu);
    }
}

TEST_F(ImageData, ImageLinkLoadsOnceAndRetriesAfterANewPath) {
    // The slash belongs to the base: the list's path is relative to it.
    std::u16string base = images_.wide() + u"/";
    CImageList list;
    list.set_PrimaryPath(u"later.bmp");
    EXPECT_EQ(list.load_Primary(base.c_str()), nullptr);
    // The file appears, but the failed entry is not tried again until its path is set.
    image("later.bmp", bmp(20, 10, RED, BLUE));
    EXPECT_EQ(list.load_Primary(base.c_str()), nullptr);
    // Setting even the same path clears the failed state, and the next call tries the file again.
    list.set_PrimaryPath(u"later.bmp");
    CImage* loaded = list.load_Primary(base.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->get_Width(), 20);
    // The same pointer comes back: a loaded entry is kept, not loaded anew.
    EXPECT_EQ(list.load_Primary(base.c_str()), loaded);
}

TEST(MappedFile, MapsWholeFilesAndReleasesOnReopen) {
    tavtest::TempFolder folder;
    const std::u16string full = folder.write("a.bin", "content");
    const std::u16string empty = folder.write("empty.bin", "");
    CMappedFile file;
    ASSERT_TRUE(file.open(full.c_str()));
    ASSERT_EQ(file.size_, 7u);
    // Built from pointer and length, because the view is the bare file content without a closing
    // zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.view_), file.size_), "content");
    // A failed open leaves nothing held.
    EXPECT_FALSE(file.open(folder.wide("missing.bin").c_str()));
    EXPECT_EQ(file.view_, nullptr);
    EXPECT_EQ(file.file_, nullptr);
    // An empty file exists but has nothing to map, so open fails and must also give back the file
    // handle it may hold by then.
    EXPECT_FALSE(file.open(empty.c_str()));
    EXPECT_EQ(file.file_, nullptr);
    EXPECT_EQ(file.mapping_, nullptr);
    EXPECT_FALSE(file.open(nullptr));
}

}  // namespace
