// The transparent, solid and picture backgrounds: what they draw into their owner's rectangle, how the
// picture is tiled, and their settings.
#include <gtest/gtest.h>

#include "TavNode/objects/CBitmapBackground.h"
#include "TavNode/objects/CSolidBackground.h"
#include "TavNode/objects/CTransparentBackground.h"
#include "TavNode/objects/tests/ObjectFixtures.h"
#include "model/IValidationResults.h"
#include "platform/text/text.h"

namespace node {
namespace {

using BackgroundTest = test::ObjectTest;

// Has the signature of write_Picture's colour callback and ignores the position. Red is the low
// byte of a COLORREF.
COLORREF red(int, int) {
    return 0x0000FF;
}

TEST_F(BackgroundTest, TransparentDrawsNothingAndIsAlwaysEmpty) {
    auto background = com::make_object<CTransparentBackground>();
    test::DeviceBitmap bitmap(40, 40);
    const Box clip{0, 0, 40, 40};
    // Drawing nothing counts as success here, unlike the solid background, which answers false
    // when it has nothing to fill.
    EXPECT_TRUE(background->draw_Into(bitmap.device(), &clip));
    EXPECT_TRUE(background->is_Empty());
    EXPECT_EQ(bitmap.ink().width, 0);
    com::ComPtr<ICloneable> cloneable;
    // A transparent background offers no ICloneable, and asking for it must fail cleanly.
    EXPECT_EQ(background->QueryInterface(IID_PPV_ARGS(&cloneable)), E_NOINTERFACE);
}

// The device's fill leaves out the right column and the bottom row of the box it is given: the background
// hands it one more of each, so that the owner's whole rectangle is covered.
TEST_F(BackgroundTest, SolidFillsTheOwnersRectangleWithinTheClip) {
    auto background = com::make_object<CSolidBackground>(0x00FF00);
    auto owner = com::make_object<test::CFixedOwner>(Box{10, 20, 30, 40});
    EXPECT_TRUE(background->set_Owner(owner.Get()));
    test::DeviceBitmap bitmap(100, 100);
    const Box clip{0, 0, 100, 100};
    ASSERT_TRUE(background->draw_Into(bitmap.device(), &clip));
    // Columns 10 to 39 and rows 20 to 59 are inked and nothing beyond, so the extra column and row
    // handed to the fill do not show.
    EXPECT_EQ(test::box_Of(bitmap.ink()), test::box_Of(Box{10, 20, 30, 40}));
    EXPECT_EQ(bitmap.pixel(25, 40), 0x00FF00u);

    // A clip box that cuts the owner.
    test::DeviceBitmap cut(100, 100);
    const Box half{0, 0, 25, 100};
    ASSERT_TRUE(background->draw_Into(cut.device(), &half));
    // The clip ends at x = 25 and the owner starts at 10, which leaves 15 columns; the height is
    // not cut.
    EXPECT_EQ(test::box_Of(cut.ink()), test::box_Of(Box{10, 20, 15, 40}));

    // A clip box that does not meet the owner fills nothing.
    test::DeviceBitmap apart(100, 100);
    // The owner ends at 40 across and 60 down, so a clip starting at 60, 70 lies outside it.
    const Box away{60, 70, 20, 20};
    EXPECT_FALSE(background->draw_Into(apart.device(), &away));
    EXPECT_EQ(apart.ink().width, 0);
}

TEST_F(BackgroundTest, SolidWithoutOwnerFillsTheClipBox) {
    auto background = com::make_object<CSolidBackground>(0xFF0000);
    test::DeviceBitmap bitmap(50, 50);
    const Box clip{5, 6, 7, 8};
    ASSERT_TRUE(background->draw_Into(bitmap.device(), &clip));
    // Without an owner the clip box gets no extra column and row, so the fill's missing edge
    // shows: 7 × 8 inks 6 × 7.
    EXPECT_EQ(test::box_Of(bitmap.ink()), test::box_Of(Box{5, 6, 6, 7}));
    EXPECT_EQ(bitmap.pixel(6, 7), 0xFF0000u);
}

TEST_F(BackgroundTest, SolidColoursOfCopiesNewObjectsAndMissingSettings) {
    auto prototype = com::make_object<CSolidBackground>(0x123456);
    com::ComPtr<IBackground> copy, fresh;
    // A clone carries the prototype's colour over, while new_Object starts from the white default.
    ASSERT_EQ(prototype->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(prototype->new_Object(IID_PPV_ARGS(&fresh)), S_OK);
    EXPECT_EQ(static_cast<CSolidBackground*>(copy.Get())->get_Color(), 0x123456u);
    EXPECT_EQ(static_cast<CSolidBackground*>(fresh.Get())->get_Color(), 0xFFFFFFu);
    EXPECT_EQ(prototype->new_Object(IID_IBackground, nullptr), E_INVALIDARG);

    auto store = file_Store("solid.ini");
    ASSERT_TRUE(prototype->save_Settings(store.Get()));
    // Built with 0, so the saved colour can only have come from the store.
    auto loaded = com::make_object<CSolidBackground>(0);
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->get_Color(), 0x123456u);
    auto missing = com::make_object<CSolidBackground>(0);
    ASSERT_TRUE(missing->load_Settings(file_Store("empty.ini").Get()));
    // A store without the entry gives 0xE0E0E0. This differs both from the 0 the object was built
    // with and from the white of new_Object, so the check tells the three cases apart.
    EXPECT_EQ(missing->get_Color(), 0xE0E0E0u);
}

TEST_F(BackgroundTest, SolidConfigureTakesTheColourOnlyOnOK) {
    auto background = com::make_object<CSolidBackground>(0x111111);
    {
        // The hook changes the colour and then ends with 2, IDCANCEL: the change must stay in the
        // dialog's copy and not reach the object.
        const test::ScopedObjectDialogs cancelled({.color = [](COLORREF& color, HWND) {
            color = 0x222222;
            return 2;
        }});
        EXPECT_FALSE(background->Configure(nullptr, nullptr, 0));
        EXPECT_EQ(background->get_Color(), 0x111111u);
    }
    // The first set of hooks has been taken down at the end of its block. The colour handed in
    // here must still be the one from before the cancelled dialog.
    const test::ScopedObjectDialogs confirmed({.color = [](COLORREF& color, HWND) {
        EXPECT_EQ(color, 0x111111u);
        color = 0x333333;
        return 1;
    }});
    EXPECT_TRUE(background->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(background->get_Color(), 0x333333u);
}

TEST_F(BackgroundTest, PictureWithoutFileIsEmptyAndDrawsNothing) {
    auto background = com::make_object<CBitmapBackground>();
    auto owner = com::make_object<test::CFixedOwner>(Box{0, 0, 50, 50});
    background->set_Owner(owner.Get());
    // With an owner and a layout in place, the missing file name is the only reason left for
    // drawing nothing.
    background->lay_Out(1000);
    EXPECT_TRUE(background->is_Empty());
    test::DeviceBitmap bitmap(60, 60);
    const Box clip{0, 0, 60, 60};
    EXPECT_FALSE(background->draw_Into(bitmap.device(), &clip));
    EXPECT_EQ(bitmap.ink().width, 0);
}

TEST_F(BackgroundTest, PictureTilesHaveTheRelativeSizeAndThePicturesProportions) {
    // The picture is three times as wide as it is high, so a mix-up of the two factors would show.
    const std::u16string path = write_Picture("wide.png", 300, 100, red);
    auto background = com::make_object<CBitmapBackground>();
    auto owner = com::make_object<test::CFixedOwner>(Box{0, 0, 400, 100});
    background->set_Owner(owner.Get());
    // Sets the unit, 1000, from which the relative size is taken.
    background->lay_Out(1000);
    EXPECT_TRUE(background->set_FileName(path.c_str()));
    EXPECT_FALSE(background->is_Empty());
    // Bitmap and clip are larger than the owner, so a tile running past the owner's edge would be
    // seen in ink.
    test::DeviceBitmap bitmap(450, 150);
    const Box clip{0, 0, 450, 150};
    ASSERT_TRUE(background->draw_Into(bitmap.device(), &clip));
    // 20 % of the unit 1000 on the longer side: tiles of 200 × 67.
    EXPECT_EQ(background->get_FactorX(), 13107);
    // The factors are fractions of 65536: 20 % is 13107, and the height gets a third of it, 4369.
    EXPECT_EQ(background->get_FactorY(), 4369);
    EXPECT_EQ(bitmap.pixel(150, 50), 0x0000FFu);
    // Two tiles of 200 fill the width exactly. In height two tiles make 134, more than the owner's
    // 100, so the surplus must be cut off.
    EXPECT_EQ(test::box_Of(bitmap.ink()), test::box_Of(Box{0, 0, 400, 100}));
}

TEST_F(BackgroundTest, PictureFittedToItsParentCoversTheOwner) {
    const std::u16string path =
        write_Picture("square.png", 64, 64, [](int x, int) { return x < 32 ? 0x0000FFu : 0xFF0000u; });
    // The owner is 5 : 2 and the picture square, so covering the owner means giving up the
    // picture's proportions.
    auto background = com::make_object<CBitmapBackground>();
    auto owner = com::make_object<test::CFixedOwner>(Box{0, 0, 500, 200});
    background->set_Owner(owner.Get());
    background->lay_Out(1000);
    ASSERT_TRUE(background->set_FileName(path.c_str()));
    {
        const test::ScopedObjectDialogs fit(
            {.bitmap_Background = [](BitmapBackgroundValues& values, IUnknown*, HWND) {
                // The dialog is handed the state of a new background: 20 percent of the unit,
                // tiled.
                EXPECT_EQ(values.percent, 20);
                EXPECT_EQ(values.mode, 0);
                values.mode = 1;
                return 1;
            }});
        EXPECT_TRUE(background->Configure(nullptr, nullptr, 0));
    }
    EXPECT_TRUE(background->get_FitToParent());
    test::DeviceBitmap bitmap(520, 220);
    const Box clip{0, 0, 520, 220};
    ASSERT_TRUE(background->draw_Into(bitmap.device(), &clip));
    // Fitted, the factors follow the owner and not the relative size: 500 of 1000 is half of
    // 65536, and 200 of 1000 is 13107.
    EXPECT_EQ(background->get_FactorX(), 32768);
    EXPECT_EQ(background->get_FactorY(), 13107);
    // One picture stretched over 500 × 200: the left half red, the right half blue.
    EXPECT_EQ(bitmap.pixel(100, 100), 0x0000FFu);
    EXPECT_EQ(bitmap.pixel(400, 100), 0xFF0000u);
    // Inside the clip but right of the owner, which ends at 500, so it stays white.
    EXPECT_EQ(bitmap.pixel(510, 100), 0xFFFFFFu);
}

TEST_F(BackgroundTest, PictureNamesAreKeptRelativeToTheSettingsFile) {
    const std::u16string path = write_Picture("pictures/tile.png", 8, 8, red);
    auto background = com::make_object<CBitmapBackground>();
    ASSERT_TRUE(background->set_FileName(path.c_str()));
    auto store = file_Store("design.ini");
    ASSERT_TRUE(background->save_Settings(store.Get()));
    const char16_t* stored = nullptr;
    // The background saves into a section named after its class, so the test enters that section
    // to read the raw entry. It must leave it again before load_Settings, which is given the store
    // at the same level as save_Settings was.
    store->push_Section(u"CBitmapBackground");
    ASSERT_TRUE(store->read_String(u"FileName", &stored, nullptr));
    const std::u16string relative = stored;
    EXPECT_NE(relative.find(u"pictures"), std::u16string::npos);
    // A leading slash would mean that the absolute path had been stored.
    EXPECT_NE(relative.front(), u'/');
    store->pop_Section();

    auto loaded = com::make_object<CBitmapBackground>();
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    // Loading turns the stored relative name back into the full path.
    EXPECT_EQ(loaded->get_FileName(), path);
    // The size was never set, so this is the default of 20 % after a round trip through the store.
    EXPECT_EQ(loaded->get_RelativeSize(), 13107);
}

TEST_F(BackgroundTest, PictureValidationReportsAMissingFile) {
    auto background = com::make_object<CBitmapBackground>();
    background->set_FileName(folder_.wide("gone.png").c_str());
    // Starts with a bit already set: 1 must come back as 3, which shows that Validate adds the bit
    // of value 2 and keeps what was there.
    LONG flags = 1;
    EXPECT_EQ(background->Validate(nullptr, &flags), E_FAIL);
    EXPECT_EQ(flags, 3);
    const std::u16string path = write_Picture("here.png", 4, 4, red);
    background->set_FileName(path.c_str());
    // Cleared so that the 3 from the failed check does not carry over; a picture that exists must
    // add nothing.
    flags = 0;
    EXPECT_EQ(background->Validate(nullptr, &flags), S_OK);
    EXPECT_EQ(flags, 0);
}

}  // namespace
}  // namespace node
