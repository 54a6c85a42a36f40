// Icon and file pictures: where an icon lands in a rectangle, decoding a file on first use, and a file that
// goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A 24-bit bottom-up BMP of the given size, every pixel one colour.
void write_Bmp(const std::filesystem::path& path, int width, int height) {
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16, width
    // 7 needs 21 and takes 24.
    const int stride = (width * 3 + 3) & ~3;
    // The 14-byte file header and the 40-byte info header come first, so the 5 × 3 picture takes
    // 54 + 16 * 3 = 102 bytes.
    const std::uint32_t size = 54 + stride * height;
    std::vector<std::uint8_t> bytes(size, 0);
    // Stores the low byte first, as BMP fields require: 102 becomes 66 00 00 00 in hexadecimal.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // Planes and bits per pixel are 16-bit fields; their high bytes keep the zero the vector was
    // filled with.
    bytes[26] = 1;
    bytes[28] = 24;
    // Pixels are stored blue, green, red, so only the third byte of each is set; the row padding
    // stays zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[54 + y * stride + x * 3 + 2] = 0xC0;  // red
    // The temporary stream truncates an earlier file and closes at the end of this statement, so
    // whoever reads the path next finds the whole new picture.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class FilePicture : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, which keeps the tests of this fixture out of
        // each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("display-image-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "picture.bmp").u16string();
        write_Bmp(path_, 5, 3);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::u16string path_;
};

// The box around what the picture draws into a white 120 × 60 surface; right < 0 when nothing was drawn.
RECT drawn_Box(IDisplayImage* image, RECT bounds) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap; one compatible
    // with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 60);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 60};
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc, &all, white);
    DeleteObject(white);
    EXPECT_EQ(image->draw(dc, &bounds), S_OK);
    // The box starts inside out, so the first drawn pixel sets all four sides: a lone pixel at
    // (40, 10) gives left = right = 40. Unlike the bounds passed in, right and bottom are the last
    // drawn pixel, not one past it.
    RECT box{120, 60, -1, -1};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != kWhite) {
                box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x);
                box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y);
            }
    // The bitmap has to leave the DC before it is deleted, since GDI does not delete one that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return box;
}

TEST(IconPicture, DrawsACentredSquareAsLargeAsFits) {
    ComPtr<IDisplayImage> icon;
    ASSERT_EQ(load_Icon(&icon, 129), S_OK);
    // is_Empty answers by its code: S_OK for a picture with nothing to show, E_FAIL for one with
    // content.
    EXPECT_EQ(icon->is_Empty(), E_FAIL);
    int w = 0, h = 0;
    EXPECT_EQ(icon->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    void* rows = nullptr;
    EXPECT_EQ(icon->get_Rows(&rows), E_NOTIMPL);
    // Filled with a non-null value first, so the null check below proves that the failing call
    // cleared it.
    BSTR path = reinterpret_cast<BSTR>(&w);
    EXPECT_TRUE(FAILED(icon->get_Path(&path)));
    EXPECT_EQ(path, nullptr);

    // The 40 × 40 square at (40, 10): every drawn pixel lies inside it, and something was drawn.
    const RECT box = drawn_Box(icon.Get(), RECT{10, 10, 110, 50});
    // The bounds are 100 wide and 40 high, so the side is 40 and the left edge is 10 + (100 - 40)
    // / 2 = 40.
    EXPECT_GE(box.left, 40);
    EXPECT_LT(box.right, 80);
    EXPECT_GE(box.top, 10);
    EXPECT_LT(box.bottom, 50);
    EXPECT_GT(box.right - box.left, 20);
}

TEST(IconPicture, PairedIconsShowBothOrTheOneThereIs) {
    ComPtr<IDisplayImage> icon;
    ASSERT_EQ(load_Icon(&icon, 129), S_OK);
    struct Case {
        IDisplayImage* first;
        IDisplayImage* second;
        LONG minLeft, maxRight;
    };
    // Side by side in (0, 0, 120, 60): the left half is (0..60), its square (0..60) × (0..60).
    const Case cases[] = {
        {icon.Get(), nullptr, 0, 60},
        {nullptr, icon.Get(), 60, 120},
        {icon.Get(), icon.Get(), 0, 120},
    };
    for (const auto& c : cases) {
        ComPtr<IDisplayImage> pair;
        ASSERT_EQ(create_PairedIcon(&pair, c.first, c.second, 1), S_OK);
        EXPECT_EQ(pair->is_Empty(), E_FAIL);
        const RECT box = drawn_Box(pair.Get(), RECT{0, 0, 120, 60});
        EXPECT_GE(box.left, c.minLeft);
        EXPECT_LT(box.right, c.maxRight);
        // An untouched surface leaves right at -1 and left at 120, so this also fails when nothing
        // was drawn.
        EXPECT_GE(box.right, box.left);
    }
    // Two null icons still make an object, but an empty one.
    ComPtr<IDisplayImage> none;
    ASSERT_EQ(create_PairedIcon(&none, nullptr, nullptr, 1), S_OK);
    EXPECT_EQ(none->is_Empty(), S_OK);
}

TEST(IconPicture, MissingIconFails) {
    ComPtr<IDisplayImage> icon;
    // An unknown icon number is a failure without an object, whereas a null icon below gives an
    // empty picture.
    EXPECT_EQ(load_Icon(&icon, 9999), E_FAIL);
    EXPECT_EQ(icon.Get(), nullptr);
    ComPtr<IDisplayImage> none;
    ASSERT_EQ(create_IconPicture(&none, nullptr), S_OK);
    EXPECT_EQ(none->is_Empty(), S_OK);
}

TEST_F(FilePicture, DecodesOnFirstUseAndAgainAfterRelease) {
    ComPtr<IDisplayImage> image;
    ASSERT_EQ(make_FileIcon(&image, path_.c_str()), S_OK);
    EXPECT_EQ(image->is_Empty(), E_FAIL);
    int w = 0, h = 0;
    ASSERT_EQ(image->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    void* rows = nullptr;
    ASSERT_EQ(image->get_Rows(&rows), S_OK);
    // The result is a table of row pointers. The file stores red as the third byte, so finding it
    // first shows that decoding reorders the channels.
    const auto* first = static_cast<BYTE**>(rows)[0];
    EXPECT_EQ(first[0], 0xC0);  // red first

    ComPtr<IStringable> text;
    ASSERT_EQ(image->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* name = nullptr;
    ASSERT_EQ(text->get_String(&name), S_OK);
    EXPECT_EQ(std::u16string(name), path_);

    // Released and the file changed: the next use reads it again.
    EXPECT_EQ(image->release_Image(), S_OK);
    // The new size differs in both directions, so a 5 × 3 picture kept from the first decoding
    // could not pass.
    write_Bmp(path_, 7, 2);
    ASSERT_EQ(image->get_Dimensions(&w, &h), S_OK);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 2);
}

TEST_F(FilePicture, AFileThatGoesAwayIsEmptyAndCannotBeDecoded) {
    ComPtr<IDisplayImage> image;
    ASSERT_EQ(make_FileIcon(&image, path_.c_str()), S_OK);
    // Removed before a size or pixels were asked for, so no decoded picture exists to answer from.
    std::filesystem::remove(path_);
    EXPECT_EQ(image->is_Empty(), S_OK);
    int w = 0, h = 0;
    EXPECT_EQ(image->get_Size(&w, &h), E_FAIL);
    void* rows = nullptr;
    EXPECT_EQ(image->get_Data(&rows), E_FAIL);
    // It tries again once the file is back.
    write_Bmp(path_, 4, 4);
    EXPECT_EQ(image->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 4);

    ComPtr<IDisplayImage> missing;
    // A file that is missing at creation is refused at once; only one that vanishes later leaves
    // an object behind.
    EXPECT_EQ(make_FileIcon(&missing, (folder_ / "none.png").u16string().c_str()), E_FAIL);
    EXPECT_EQ(missing.Get(), nullptr);
}

}  // namespace
