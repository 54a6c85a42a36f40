// The icon pictures of an HTML export: drawn on the window colour inside an etched frame, saved as GIF files
// and written once per icon id. ImageMagick judges the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/HtmlIcons.h"
#include "model/IIconSource.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

using tavtest::run_Shell;

// The colour of one pixel as ImageMagick reads it, 0xRRGGBB.
unsigned pixel_At(const fs::path& file, int x, int y) {
    // The format prints the pixel as hex digits; the first six are red, green and blue, and
    // anything after them is cut off. If the tool prints nothing, stoul throws, so a missing
    // picture can't pass for a black pixel.
    const std::string out = run_Shell("convert '" + file.string() + "' -format '%[hex:p{" +
                                      std::to_string(x) + "," + std::to_string(y) + "}]' info: 2>/dev/null");
    return static_cast<unsigned>(std::stoul(out.substr(0, 6), nullptr, 16));
}

// A COLORREF keeps red in its lowest byte, so the channels are swapped to match pixel_At: RGB(255,
// 0, 0) is 0x0000FF as a COLORREF and becomes 0xFF0000.
unsigned rgb_Of(COLORREF color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// A picture that fills the rectangle it is given with red, and remembers it.
class CRedImage final : public com::ComObject<IDisplayImage> {
public:
    // The last rectangle passed to draw, also when the call came through draw_Scaled, so the test
    // can check the space left for the picture inside the frame.
    RECT drawn{};
    HRESULT draw(HDC dc, const RECT* bounds) override {
        drawn = *bounds;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, bounds, red);
        DeleteObject(red);
        return S_OK;
    }
    // S_FALSE is the answer "no": there is a picture to draw.
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT get_Dimensions(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }
};

// An object with an icon id and no icon to draw.
class CIconless final : public com::ComObject<IIconSource> {
public:
    // The id is passed in, so that a test can give this object the same id as one that does have
    // an icon.
    explicit CIconless(LONG id) : id_(id) {}
    HRESULT get_Icon(HICON* icon) override {
        *icon = nullptr;
        return E_NOTIMPL;
    }
    HRESULT get_IconId(LONG* id) override {
        *id = id_;
        return S_OK;
    }

private:
    LONG id_;
};

// An object whose icon is a red square.
class CRedIcon final : public com::ComObject<IIconSource> {
public:
    explicit CRedIcon(LONG id) : id_(id) {}
    HRESULT get_Icon(HICON* icon) override {
        BITMAPINFO info{};
        // The negative height makes the rows run from the top down; with 32 bits per pixel each
        // pixel is one DWORD, which the loop below relies on.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Each DWORD reads as alpha, red, green, blue from the top byte down, so 0xFFFF0000 is
        // opaque red.
        for (int i = 0; i < 16 * 16; ++i)
            static_cast<DWORD*>(bits)[i] = 0xFFFF0000;
        // One bit per pixel makes two bytes per row, times 16 rows. Zero bits in an icon's mask
        // let the colour bitmap show, so the whole square is drawn.
        const BYTE zeros[2 * 16] = {};
        HBITMAP mask = CreateBitmap(16, 16, 1, 1, zeros);
        ICONINFO iconInfo{TRUE, 0, 0, mask, color};
        *icon = CreateIconIndirect(&iconInfo);
        // CreateIconIndirect copies both bitmaps, so they are still ours to delete, whether or not
        // it succeeded.
        DeleteObject(color);
        DeleteObject(mask);
        return *icon ? S_OK : E_FAIL;
    }
    HRESULT get_IconId(LONG* id) override {
        *id = id_;
        return S_OK;
    }

private:
    LONG id_;
};

// Checks the frame pixel by pixel. The outer ring is shadow at the top and left and highlight at
// the bottom and right, and the inner ring is the other way round, which gives the etched look.
TEST(HtmlIconsTest, PictureIsTheWindowColourInAnEtchedFrameWithTheIconInside) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder;
    // The folder "sub" does not exist yet, so the call must make it before it can save the file.
    const fs::path file = fs::path(folder.path()) / "sub" / "icon.gif";
    auto image = com::make_object<CRedImage>();
    ASSERT_EQ(core::write_IconPicture(image.Get(), text::from_Utf8(file.string()), 24), S_OK);
    // The frame takes pixels 0 and 1 on one side and 22 and 23 on the other. The right and bottom
    // edges of a rectangle are exclusive, so 2 to 21 paints pixels 2 to 20 and leaves 21 in the
    // window colour.
    EXPECT_EQ(image->drawn.left, 2);
    EXPECT_EQ(image->drawn.top, 2);
    EXPECT_EQ(image->drawn.right, 21) << "one pixel short of the frame";
    EXPECT_EQ(image->drawn.bottom, 21);
    EXPECT_EQ(run_Shell("identify -format '%m %wx%h' '" + file.string() + "'"), "GIF 24x24");
    const unsigned shadow = rgb_Of(GetSysColor(COLOR_3DSHADOW));
    const unsigned highlight = rgb_Of(GetSysColor(COLOR_3DHIGHLIGHT));
    const unsigned window = rgb_Of(GetSysColor(COLOR_WINDOW));
    struct Pixel {
        int x, y;
        unsigned rgb;
    };
    // The samples go from the outer ring to the inner one, then to the first and last red pixel on
    // the diagonal, and end on the strip of window colour at 21.
    for (const Pixel& p :
         {Pixel{0, 0, shadow}, Pixel{12, 0, shadow}, Pixel{0, 12, shadow}, Pixel{23, 12, highlight},
          Pixel{12, 23, highlight}, Pixel{1, 1, highlight}, Pixel{22, 12, shadow}, Pixel{12, 22, shadow},
          Pixel{2, 2, 0xFF0000u}, Pixel{20, 20, 0xFF0000u}, Pixel{21, 21, window}})
        EXPECT_EQ(pixel_At(file, p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST(HtmlIconsTest, IconSourceIsDrawnAndAnObjectWithoutAnIconGetsNoFile) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder;
    const fs::path drawn = fs::path(folder.path()) / "red.gif";
    ASSERT_EQ(
        core::write_IconPicture(com::make_object<CRedIcon>(3).Get(), text::from_Utf8(drawn.string()), 24),
        S_OK);
    // A pixel near the middle of the 24 by 24 picture, well inside the frame.
    EXPECT_EQ(pixel_At(drawn, 11, 11), 0xFF0000u);

    // Both failures share this path, so the one check at the end shows that neither left a file
    // behind.
    const fs::path none = fs::path(folder.path()) / "none.gif";
    EXPECT_EQ(
        core::write_IconPicture(com::make_object<CIconless>(4).Get(), text::from_Utf8(none.string()), 24),
        E_FAIL);
    EXPECT_EQ(core::write_IconPicture(nullptr, text::from_Utf8(none.string()), 24), E_FAIL);
    EXPECT_FALSE(fs::exists(none));
}

// The project names the file after the icon id and remembers the answer for that id, so it draws
// at most once per id, whatever object asks.
TEST(HtmlIconsTest, ProjectWritesEachIconIdOnceAndListsIt) {
    tavtest::TempFolder folder;
    core::CHtmlProject project;
    project.set_Destination(folder.wide());
    auto first = com::make_object<CRedIcon>(7);
    auto second = com::make_object<CRedIcon>(7);
    EXPECT_EQ(project.get_IconFile(first.Get()), u"icons/icon7.gif");
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "icons" / "icon7.gif"));
    // With the file gone, a second drawing would bring it back; that makes the two checks below
    // tell a remembered name from a new one.
    fs::remove(fs::path(folder.path()) / "icons" / "icon7.gif");
    EXPECT_EQ(project.get_IconFile(second.Get()), u"icons/icon7.gif") << "remembered by id";
    EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "icons" / "icon7.gif")) << "not drawn again";
    EXPECT_EQ(project.files(), std::vector<std::u16string>{u"icons/icon7.gif"});

    // Id 0 means no icon, even though this object could draw one.
    EXPECT_EQ(project.get_IconFile(com::make_object<CRedIcon>(0).Get()), u"") << "no id, no icon";
    EXPECT_EQ(project.get_IconFile(com::make_object<CIconless>(9).Get()), u"") << "nothing to draw";
    // Once failed, an id stays without icon for the export, even for an object that could draw one.
    EXPECT_EQ(project.get_IconFile(com::make_object<CRedIcon>(9).Get()), u"");
    EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "icons" / "icon9.gif"));
    EXPECT_EQ(project.get_IconFile(nullptr), u"");
    // None of the refused requests has added a file to the list.
    EXPECT_EQ(project.files().size(), 1u);
}

}  // namespace
