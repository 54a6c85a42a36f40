// Icons, toolbar strips cut into the images of their commands, and the command image registry.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdint>

#include "platform/resources/toolbars.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/images/Cursors.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/images/Toolbars.h"

// The fixture strips (res/bitmap-7001-16.png, -32.png) show a red square, a green disc and a blue triangle.
RES_TOOLBAR(7001, 16, 16, 9101, 0, 9102, 9103, 0)
// A toolbar longer than its strip, and one without a strip.
RES_TOOLBAR(7003, 16, 16, 9201, 9202)
RES_TOOLBAR(7004, 16, 16, 9301)

namespace {

std::uint32_t centre_Of(const wxBitmapBundle& bundle, int size) {
    const wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
    const int x = image.GetWidth() / 2, y = image.GetHeight() * 2 / 3;
    return (image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y);
}

TEST(ToolbarImages, TheStripIsCutIntoOneImagePerCommandInEachSize) {
    const auto images = ui::load_ToolbarImages(nullptr, 7001);
    ASSERT_EQ(images.size(), 3u);  // separators have no image
    const struct {
        int command;
        std::uint32_t colour;
    } expected[] = {{9101, 0xD02020}, {9102, 0x20A020}, {9103, 0x2040D0}};
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].first, expected[i].command);
        const wxBitmapBundle& image = images[i].second;
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetDefaultSize(), wxSize(16, 16));
        for (int size : {16, 32}) {
            const wxBitmap bitmap = image.GetBitmap(wxSize(size, size));
            EXPECT_EQ(bitmap.GetSize(), wxSize(size, size));
            EXPECT_EQ(centre_Of(image, size), expected[i].colour) << expected[i].command << " at " << size;
            // The corners are the strip's transparent ground, not the neighbour's image.
            const wxImage pixels = bitmap.ConvertToImage();
            ASSERT_TRUE(pixels.HasAlpha());
            EXPECT_EQ(pixels.GetAlpha(0, 0), 0);
            EXPECT_EQ(pixels.GetAlpha(size - 1, 0), 0);
        }
    }
    // Buttons past the strip's end and toolbars without a strip have no image; unknown toolbars no buttons.
    const auto longer = ui::load_ToolbarImages(nullptr, 7003);
    ASSERT_EQ(longer.size(), 2u);
    EXPECT_FALSE(longer[0].second.IsOk());
    const auto bare = ui::load_ToolbarImages(nullptr, 7004);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FALSE(bare[0].second.IsOk());
    EXPECT_TRUE(ui::load_ToolbarImages(nullptr, 7999).empty());
    EXPECT_EQ(res::find_Toolbar(nullptr, 7001)->ids.size(), 5u);
}

TEST(ImageStrip, TheSmallestVariantIsCutIntoWholeImagesWithTheMask) {
    const std::vector<wxBitmap> images = ui::load_ImageStrip(nullptr, 7001, 16, RGB(255, 255, 255));
    ASSERT_EQ(images.size(), 3u);
    const std::uint32_t colours[] = {0xD02020, 0x20A020, 0x2040D0};
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].GetSize(), wxSize(16, 16));
        EXPECT_EQ(centre_Of(wxBitmapBundle(images[i]), 16), colours[i]) << i;
    }
    // With the red of the first image as the transparent colour, its square is see-through and the green
    // disc of the second is not.
    const std::vector<wxBitmap> masked = ui::load_ImageStrip(nullptr, 7001, 16, RGB(0xD0, 0x20, 0x20));
    ASSERT_EQ(masked.size(), 3u);
    EXPECT_TRUE(masked[0].ConvertToImage().IsTransparent(8, 10));
    EXPECT_FALSE(masked[1].ConvertToImage().IsTransparent(8, 10));
    // A rest narrower than the width is no image; no width or no bitmap gives none.
    EXPECT_EQ(ui::load_ImageStrip(nullptr, 7001, 20, RGB(255, 255, 255)).size(), 2u);
    EXPECT_TRUE(ui::load_ImageStrip(nullptr, 7001, 0, RGB(255, 255, 255)).empty());
    EXPECT_TRUE(ui::load_ImageStrip(nullptr, 7999, 16, RGB(255, 255, 255)).empty());
}

TEST(CommandImages, CommandsFindTheirToolbarImage) {
    auto& images = ui::CommandImages::instance();
    EXPECT_FALSE(images.find(9102).IsOk());
    images.add_Toolbar(nullptr, 7001);
    images.add_Toolbar(nullptr, 7004);  // nothing to add
    images.add_Toolbar(nullptr, 7999);
    ASSERT_TRUE(images.find(9102).IsOk());
    EXPECT_EQ(centre_Of(images.find(9102), 16), 0x20A020u);
    EXPECT_EQ(centre_Of(images.find(9103), 32), 0x2040D0u);
    EXPECT_FALSE(images.find(0).IsOk());
    EXPECT_FALSE(images.find(9301).IsOk());
    // A later image of the same command replaces the earlier; an empty one does not.
    images.add(9102, images.find(9101));
    EXPECT_EQ(centre_Of(images.find(9102), 16), 0xD02020u);
    images.add(9102, wxBitmapBundle());
    EXPECT_TRUE(images.find(9102).IsOk());
}

TEST(Icons, ModuleIconsInTheAskedSizeAndStandardIcons) {
    struct Case {
        int size;
        wxSize shown;
    } cases[] = {{16, {16, 16}}, {32, {32, 32}}, {24, {24, 24}}, {0, {32, 32}}, {48, {48, 48}}};
    for (const auto& c : cases) {
        const wxBitmapBundle icon = ui::LoadIcon(nullptr, 7002, c.size);
        ASSERT_TRUE(icon.IsOk()) << c.size;
        EXPECT_EQ(icon.GetDefaultSize(), c.shown) << c.size;
        // The orange face of the fixture, scaled or not.
        const wxImage image = icon.GetBitmap(c.shown).ConvertToImage();
        EXPECT_EQ(image.GetRed(c.shown.x / 2, c.shown.y / 2), 0xE0) << c.size;
    }
    // A larger variant stays for higher resolutions.
    EXPECT_EQ(ui::LoadIcon(nullptr, 7002, 16).GetBitmap(wxSize(32, 32)).GetSize(), wxSize(32, 32));
    EXPECT_FALSE(ui::LoadIcon(nullptr, 7999, 16).IsOk());
    for (int id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        const wxBitmapBundle standard = ui::LoadIcon(nullptr, id, 32);
        ASSERT_TRUE(standard.IsOk()) << id;
        EXPECT_EQ(standard.GetBitmap(wxSize(32, 32)).GetSize(), wxSize(32, 32)) << id;
    }
}

TEST(Cursors, ModuleCursorsAndStockCursors) {
    // The fixture (res/cursor-7005.png) is a 16-pixel triangle.
    EXPECT_TRUE(ui::LoadCursor(nullptr, 7005).IsOk());
    EXPECT_FALSE(ui::LoadCursor(nullptr, 7999).IsOk());
    for (int id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_HAND, IDC_SIZEALL, IDC_NO, IDC_HELP})
        EXPECT_TRUE(ui::LoadCursor(nullptr, id).IsOk()) << id;
}

}  // namespace
