// The image entry over an image link, and the JPEG files written of its picture and its preview.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageEntry.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/record/images/JpegWriter.h"
#include "TavCore/tests/identity_checks.h"
#include "TavCore/tests/image_fixtures.h"
#include "model/IAttachment.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IIconSource.h"
#include "model/IImageFiles.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "model/ITreeClass.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::bmp;
using coretest::CFolderOwner;

// Colours here are 0xRRGGBB, the form that bmp() takes, Decoded::top holds and near() splits. A
// GDI COLORREF keeps red in the low byte instead, so RGB(255, 0, 0) is 0x0000FF and must not be
// compared with these.
constexpr std::uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// A null answer becomes "(null)", so it shows as a failed comparison; building a std::string from
// a null pointer is undefined.
std::string narrow(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string("(null)");
}

bool exists(const std::u16string& path) {
    return std::filesystem::exists(text::to_Utf8(path));
}

// A decoded picture file, top row first, red, green, blue and a fourth byte a pixel.
struct Decoded {
    // Width and height stay 0 and the top row stays empty when the file can't be read, so tests
    // check the row before they index it.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> top;  // the top row as 0xRRGGBB

    explicit Decoded(const std::u16string& path) {
        pixelon::CRgbImg* image = NewRgbImg();
        if (image->read_File(path.c_str())) {
            width = image->get_Width();
            height = image->get_Height();
            // Row 0 is taken as the top one. Pixel x starts at byte 4 * x, and the bytes FF 00 00
            // pack to 0xFF0000; the colours are copied out before the image is destroyed.
            const BYTE* row = image->get_Rows()[0];
            for (int x = 0; x < width; ++x)
                top.push_back(std::uint32_t(row[4 * x]) << 16 | std::uint32_t(row[4 * x + 1]) << 8 |
                              row[4 * x + 2]);
        }
        image->destroy();
    }
};

// JPEG is lossy, so each channel may be off by up to 40. 0xFE0000 passes for RED, while BLUE
// differs from it by 255 in two channels and fails, which is how swapped channels or a flipped
// picture get noticed.
bool near(std::uint32_t colour, std::uint32_t expected) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((colour >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 40) return false;
    return true;
}

// ImageMagick's size of a file, when it is installed; empty otherwise.
std::string identified_Size(const std::u16string& path) {
    if (!tavtest::judge_Present("identify")) return {};
    // The quotes keep the shell from splitting a path at spaces. The format has no line end of its
    // own, so the answer compares directly with text such as "128x96".
    return tavtest::run_Shell("identify -format '%wx%h' '" + text::to_Utf8(path) + "'");
}

// Previews go to a temporary folder of the test's own.
class ImageEntryTest : public ::testing::Test {
protected:
    void SetUp() override { owner_ = com::make_object<CFolderOwner>(files_.wide() + u"/"); }

    // The entry works on the caller's link itself, so tests declare the link before the entry and
    // it is destroyed after it. EXPECT is used because a fatal ASSERT can only stand in a function
    // returning void.
    ComPtr<IDisplayImage> entry(CImageLink& link, IUnknown* owner) {
        ComPtr<IDisplayImage> made;
        EXPECT_EQ(create_ImageEntry(&link, owner, &made), S_OK);
        return made;
    }

    // Asks the object for another of its interfaces. The returned pointer holds its own reference
    // until the end of the full expression, so a call can be chained straight onto it.
    template <class Face>
    ComPtr<Face> face(IUnknown* object) {
        ComPtr<Face> found;
        EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&found)), S_OK);
        return found;
    }

    tavtest::TempFolder temp_;
    // UpdatePathNeedsTheOwnersFolder searches stored paths for this name to tell a relative path
    // from an absolute one; change both together.
    tavtest::TempFolder files_{"tav-images"};
    ComPtr<CFolderOwner> owner_;
    // Must stay below temp_: members are initialised in declaration order, so temp_.path() is
    // ready here, and are destroyed in reverse, so this one goes before the folder it names.
    tavtest::ScopedEnv tempDir_{"TMPDIR", temp_.path()};
};

// IImage and IImageFiles are member faces and IEditDialog a tear-off: all lead back to the entry.
TEST_F(ImageEntryTest, EveryFaceLeadsBackToTheEntry) {
    CImageLink link;
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    // COM tells objects apart by their IUnknown pointer: an interface belongs to the entry only if
    // asking it for IUnknown gives the same pointer as the entry does, even where the interface
    // pointers themselves differ.
    coretest::expect_OneIdentity(image.Get(), {{"IDisplayImage", com::iid_of<IDisplayImage>},
                                               {"IPicture", com::iid_of<IPicture>},
                                               {"IStringable", com::iid_of<IStringable>},
                                               {"IAttachment", com::iid_of<IAttachment>},
                                               {"IFileLink", com::iid_of<IFileLink>},
                                               {"IParentLink", com::iid_of<IParentLink>},
                                               {"IObjectInfo", com::iid_of<IObjectInfo>},
                                               {"IIconSource", com::iid_of<IIconSource>},
                                               {"IConfigurable", com::iid_of<IConfigurable>},
                                               {"IImage", com::iid_of<IImage>},
                                               {"IImageFiles", com::iid_of<IImageFiles>},
                                               {"IEditDialog", com::iid_of<IEditDialog>}});
}

TEST_F(ImageEntryTest, EmptyEntryHasNothingToDrawOrMeasure) {
    CImageLink link;
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    // The answer is an HRESULT, not a bool: S_OK means empty, and an entry with a picture answers
    // E_FAIL.
    EXPECT_EQ(image->is_Empty(), S_OK);
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT bounds{0, 0, 10, 10};
    int width = 0, height = 0;
    void* rows = nullptr;
    EXPECT_EQ(image->draw(dc, &bounds), E_POINTER);
    EXPECT_EQ(image->draw_Scaled(dc, &bounds), E_POINTER);
    EXPECT_EQ(image->get_Size(&width, &height), E_POINTER);
    EXPECT_EQ(image->get_Dimensions(&width, &height), E_POINTER);
    EXPECT_EQ(image->get_Rows(&rows), E_POINTER);
    // The entry is still empty here, so E_INVALIDARG rather than E_POINTER shows that a null
    // argument is refused before the missing picture is noticed.
    EXPECT_EQ(image->get_Size(nullptr, &height), E_INVALIDARG);
    OLE_XSIZE_HIMETRIC side = 0;
    EXPECT_EQ(face<IPicture>(image.Get())->get_Width(&side), E_POINTER);
    EXPECT_EQ(face<IImageFiles>(image.Get())->save_Jpeg(files_.wide("x.jpg").c_str()), E_POINTER);
    EXPECT_EQ(face<IImage>(image.Get())->get_Size(&width, &height), E_POINTER);
    DeleteDC(dc);
}

TEST_F(ImageEntryTest, RenderDrawsIntoTheRectangleFromItsOrigin) {
    CImageLink link;
    link.set_Path(files_.write("red.bmp", bmp(40, 20, RED, RED)).c_str());
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    EXPECT_EQ(image->is_Empty(), E_FAIL);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 160, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 160, 100};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The target is 100 wide and 50 high from 10, 20, so it covers x 10 to 109 and y 20 to 69. The
    // 40 × 20 picture has the same 2:1 shape, so even a drawing that kept proportions would reach
    // the corners.
    ASSERT_EQ(face<IPicture>(image.Get())->Render(dc, 10, 20, 100, 50, 0, 0, 0, 0, nullptr), S_OK);
    // Inside 10, 20, 110, 70 painted; outside white.
    const COLORREF white = RGB(255, 255, 255);
    // The first two points are the first and last pixels inside; the four after them each lie one
    // step beyond a different edge, so an offset or size wrong by one pixel fails.
    EXPECT_NE(GetPixel(dc, 10, 20) & 0xFFFFFF, white);
    EXPECT_NE(GetPixel(dc, 109, 69) & 0xFFFFFF, white);
    EXPECT_EQ(GetPixel(dc, 9, 20) & 0xFFFFFF, white);
    EXPECT_EQ(GetPixel(dc, 10, 19) & 0xFFFFFF, white);
    EXPECT_EQ(GetPixel(dc, 110, 69) & 0xFFFFFF, white);
    EXPECT_EQ(GetPixel(dc, 50, 70) & 0xFFFFFF, white);
    // The old bitmap goes back first, because GDI objects must not be deleted while selected into
    // a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    int width = 0, height = 0;
    EXPECT_EQ(image->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
}

TEST_F(ImageEntryTest, PathsOfTheLink) {
    CImageLink link;
    const std::u16string file = files_.write("pics/a.bmp", bmp(4, 4, RED, RED));
    link.set_Path(u"pics/a.bmp");
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    auto attachment = face<IAttachment>(image.Get());

    const char16_t* stored = nullptr;
    const char16_t* text = nullptr;
    ASSERT_EQ(attachment->get_Path(&stored), S_OK);
    ASSERT_EQ(face<IStringable>(image.Get())->get_String(&text), S_OK);
    EXPECT_EQ(narrow(text), "pics/a.bmp");
    EXPECT_EQ(narrow(text), narrow(stored));
    const char16_t* full = nullptr;
    ASSERT_EQ(attachment->get_File(&full), S_OK);
    // Compared as paths, not as text, so a doubled slash between folder and name makes no
    // difference.
    EXPECT_EQ(std::filesystem::path(narrow(full)), std::filesystem::path(text::to_Utf8(file)));
    EXPECT_EQ(attachment->file_Exists(), S_OK);

    // A null path keeps the stored one.
    EXPECT_EQ(attachment->put_Path(nullptr), S_OK);
    attachment->get_Path(&stored);
    EXPECT_EQ(narrow(stored), "pics/a.bmp");

    // Moved to a new base the link still names the same file.
    const std::u16string newBase = files_.wide(u"pics/");
    // The new base comes first, the old one second. With the base moved down into pics/,
    // "pics/a.bmp" has to become a path without that folder, such as "a.bmp".
    EXPECT_EQ(attachment->move_Base(newBase.c_str(), (files_.wide() + u"/").c_str()), S_OK);
    attachment->get_Path(&stored);
    EXPECT_EQ(narrow(stored).find("pics"), std::string::npos) << narrow(stored);
    // The base is passed explicitly because the owner still gives the old folder, against which
    // the moved link would name another file.
    attachment->get_FullPath(newBase.c_str(), &full);
    EXPECT_EQ(std::filesystem::path(narrow(full)), std::filesystem::path(text::to_Utf8(file)));

    // A deleted file is not found.
    attachment->put_Path(file.c_str());
    // The link was given its full path just before, since its relative form no longer fits the
    // owner's folder; otherwise the file would be missing for that reason and not because it was
    // removed.
    std::filesystem::remove(text::to_Utf8(file));
    EXPECT_EQ(attachment->file_Exists(), STG_E_FILENOTFOUND);
}

TEST_F(ImageEntryTest, UpdatePathNeedsTheOwnersFolder) {
    const std::u16string file = files_.write("b.bmp", "");
    // Two ways to have no base folder: no owner at all, and an owner whose get_Folder fails and
    // hands out null. Both must leave the link's path as it was.
    auto failing = com::make_object<CFolderOwner>(u"", E_FAIL);
    for (IUnknown* owner : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(failing.Get())}) {
        CImageLink link;
        link.set_Path(u"kept.bmp");
        ComPtr<IDisplayImage> image = entry(link, owner);
        EXPECT_EQ(face<IAttachment>(image.Get())->update_Path(file.c_str()), E_FAIL);
        EXPECT_EQ(link.path_, u"kept.bmp");
    }
    CImageLink link;
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    EXPECT_EQ(face<IAttachment>(image.Get())->update_Path(file.c_str()), S_OK);
    // The path is read from the link itself, which shows that the entry writes through to it.
    // Without the folder's name in it the path is relative, and file_Exists has to find the file
    // through the owner.
    EXPECT_EQ(text::to_Utf8(link.path_).find("tav-images"), std::string::npos);
    EXPECT_EQ(face<IAttachment>(image.Get())->file_Exists(), S_OK);
}

TEST_F(ImageEntryTest, ParentAndCaption) {
    CImageLink link;
    link.set_Path(u"c.bmp");
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    ComPtr<IUnknown> parent;
    EXPECT_EQ(face<IParentLink>(image.Get())->get_Parent(&parent), S_OK);
    EXPECT_EQ(parent.Get(), static_cast<IUnknown*>(owner_.Get()));
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    EXPECT_EQ(face<IObjectInfo>(image.Get())->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(narrow(kind), narrow(core::load_String(4161)));
    EXPECT_EQ(narrow(text), "c.bmp");

    // A second entry over the same link but without an owner: the parent belongs to the entry, not
    // to the link.
    ComPtr<IDisplayImage> orphan = entry(link, nullptr);
    EXPECT_EQ(face<IParentLink>(orphan.Get())->get_Parent(&parent), E_FAIL);
    IFamilyTree* tree = nullptr;
    EXPECT_EQ(face<IParentLink>(orphan.Get())->get_Root(&tree), E_NOTIMPL);
}

TEST_F(ImageEntryTest, PreviewJpegKeepsSizeOrientationAndColours) {
    CImageLink link;
    // Red over blue, 256 × 192: the preview is 128 × 96.
    link.set_Path(files_.write("halves.bmp", bmp(256, 192, RED, BLUE)).c_str());
    ComPtr<IDisplayImage> image = entry(link, owner_.Get());
    const std::u16string preview = files_.wide(u"preview.jpg");
    ASSERT_EQ(face<IImageFiles>(image.Get())->save_PreviewJpeg(preview.c_str()), S_OK);
    const Decoded decoded(preview);
    EXPECT_EQ(decoded.width, 128);
    EXPECT_EQ(decoded.height, 96);
    ASSERT_FALSE(decoded.top.empty());
    // The top left pixel checks two things at once: a picture written upside down would be blue
    // here, and so would one with red and blue swapped.
    EXPECT_TRUE(near(decoded.top[0], RED)) << std::hex << decoded.top[0];
    const std::string identified = identified_Size(preview);
    if (!identified.empty()) {
        EXPECT_EQ(identified, "128x96");
    }

    const std::u16string full = files_.wide(u"full.jpg");
    ASSERT_EQ(face<IImageFiles>(image.Get())->save_Jpeg(full.c_str()), S_OK);
    const Decoded whole(full);
    EXPECT_EQ(whole.width, 256);
    EXPECT_EQ(whole.height, 192);
    ASSERT_FALSE(whole.top.empty());
    EXPECT_TRUE(near(whole.top[0], RED)) << std::hex << whole.top[0];
}

TEST(JpegWriter, BlueSourcePixelStaysBlue) {
    tavtest::TempFolder folder;
    // Bottom-up rows of blue, green, red and an unused byte.
    std::vector<BYTE> pixels(8 * 8 * 4, 0);
    // Only byte 0 of each pixel is set, which is blue in the source order. Every row is the same,
    // so this test depends on channel order alone and not on row order.
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        pixels[at] = 0xFF;
    std::vector<const BYTE*> rows;
    for (int y = 0; y < 8; ++y)
        rows.push_back(&pixels[std::size_t(y) * 32]);
    const std::u16string path = folder.wide(u"blue.jpg");
    ASSERT_TRUE(write_Jpeg(path.c_str(), rows.data(), 8, 8));
    const Decoded decoded(path);
    ASSERT_EQ(decoded.top.size(), 8u);
    // Copying the source bytes unswapped into JPEG's red, green, blue order would give 0xFF0000,
    // far outside the tolerance.
    EXPECT_TRUE(near(decoded.top[3], BLUE)) << std::hex << decoded.top[3];
}

TEST(JpegWriter, FailuresLeaveNoFile) {
    tavtest::TempFolder folder;
    // One row long enough for the widest case serves both; the height passed is 1, and the 8 pixel
    // case needs only its start.
    std::vector<BYTE> row(70000 * 4, 0x80);
    const BYTE* rows[] = {row.data()};
    struct Case {
        const char* name;
        std::u16string path;
        LONG width;
    };
    const Case cases[] = {
        // libjpeg refuses a width above its limit: its error comes back as false.
        {"encoder error", folder.wide(u"wide.jpg"), 70000},
        {"missing folder", folder.wide(u"missing/x.jpg"), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(write_Jpeg(c.path.c_str(), rows, c.width, 1));
        EXPECT_FALSE(exists(c.path));
    }
    // An empty folder also rules out a leftover under some other name and a "missing" folder
    // created on the way.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The full picture comes from the decoded frame: a preview that records a larger size than the file now has
// is never used to read its rows, and a file that no longer decodes writes nothing.
TEST_F(ImageEntryTest, FullJpegFollowsTheDecodedFrame) {
    const std::u16string path = files_.write("changing.bmp", bmp(200, 100, RED, BLUE));
    const std::string narrowPath = text::to_Utf8(path);
    // A fixed access and modification time, set again after each rewrite, so the replaced file
    // can't be told from the first by its time.
    utimbuf times{1000000, 1000000};
    ASSERT_EQ(::utime(narrowPath.c_str(), &times), 0);
    {
        // This load leaves behind the 200 × 100 record that the later loads pick up; the image
        // itself is gone before the file changes.
        CImage first;
        ASSERT_TRUE(first.load(path.c_str()));
    }
    struct Case {
        const char* name;
        std::string content;
        bool written;
        int width, height;
    };
    const Case cases[] = {
        {"smaller frame", bmp(20, 10, RED, BLUE), true, 20, 10},
        {"corrupt file", "BM not a picture", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files_.write("changing.bmp", c.content);
        ASSERT_EQ(::utime(narrowPath.c_str(), &times), 0);
        CImage image;
        ASSERT_TRUE(image.load(path.c_str()));
        // Confirms the setup: the file now holds 20 × 10 or no picture, yet the image still
        // reports the recorded width. Without this the save below would not meet a stale size.
        EXPECT_EQ(image.get_Width(), 200);
        const std::u16string out = files_.wide(u"out.jpg");
        // The result must follow the frame decoded now: 20 × 10 in the first case, not 200 × 100,
        // and false with no file in the second.
        EXPECT_EQ(save_ImageAsJpeg(&image, out.c_str()), c.written);
        EXPECT_EQ(exists(out), c.written);
        if (c.written) {
            const Decoded decoded(out);
            EXPECT_EQ(decoded.width, c.width);
            EXPECT_EQ(decoded.height, c.height);
            // Both cases write to the same name, so a file left from the first would make the
            // second find one it didn't write.
            std::filesystem::remove(text::to_Utf8(out));
        }
    }
}

}  // namespace
