// The gradient kinds (colour tables and the pixels of each kind) and the gradient background: its picture
// file, its settings and its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TavNode/objects/CGradientBackground.h"
#include "TavNode/objects/GradientKinds.h"
#include "TavNode/objects/tests/ObjectFixtures.h"
#include "platform/text/text.h"

namespace node {
namespace {

// COLORREF keeps red in its lowest byte, so these are blue, green, red and white. The tests below
// expect them as the colours of a fresh gradient, and the file names spell them out in this order.
const std::vector<COLORREF> kDefaultColors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// One table to build and one place in it to look at: entries is the length of the whole table,
// index the entry compared.
struct TableCase {
    std::vector<COLORREF> colors;
    int entries;
    int index;
    COLORREF expected;
};

// The n colours divide the table into n - 1 equal stretches, and each channel is cut down to a
// whole number. Entry 256 of 512 with four colours sits at 256 × 3 / 512 = 1.5, halfway from green
// to red, which gives 0x007F7F. Entry 511 sits at about 2.994, where 255 × 0.994 is cut to 253, or
// 0xFD. A single colour fills the table unchanged.
TEST(GradientTable, BlendsTowardsTheLastColourWithoutReachingIt) {
    const TableCase cases[] = {
        {{0x000000, 0xFFFFFF}, 512, 0, 0x000000},   {{0x000000, 0xFFFFFF}, 512, 1, 0x000000},
        {{0x000000, 0xFFFFFF}, 512, 256, 0x7F7F7F}, {{0x000000, 0xFFFFFF}, 512, 511, 0xFEFEFE},
        {kDefaultColors, 512, 0, 0xFF0000},         {kDefaultColors, 512, 256, 0x007F7F},
        {kDefaultColors, 512, 511, 0xFDFDFF},       {{0x123456}, 100, 99, 0x123456},
    };
    for (const TableCase& c : cases) {
        std::vector<COLORREF> table(static_cast<std::size_t>(c.entries));
        // The function gets a bare pointer and a count, so the table must already have room for
        // that many entries.
        build_ColorTable(static_cast<int>(c.colors.size()), c.colors.data(), c.entries, table.data());
        EXPECT_EQ(table[static_cast<std::size_t>(c.index)], c.expected) << "entry " << c.index;
    }
}

// Renders one kind into a 512 × 512 picture.
class GradientPicture {
public:
    // Lays row pointers over one block of pixels, the form in which generate takes its target. The
    // pointers stay valid because pixels_ has its full size before the first one is taken and is
    // not resized later. A copy of this object would still point into the pixels of the original.
    GradientPicture(int kind, std::vector<COLORREF> colors) : colors_(std::move(colors)), pixels_(512 * 512) {
        for (int y = 0; y < 512; ++y)
            rows_.push_back(&pixels_[static_cast<std::size_t>(y) * 512]);
        GradientParams params;
        params.colorCount = static_cast<int>(colors_.size());
        params.colors = colors_.data();
        params.width = params.height = 512;
        params.rows = rows_.data();
        // The kind is a place in the table, so it must lie below the count that get_GradientKinds
        // reports. EXPECT is used because an ASSERT cannot stand in a constructor.
        EXPECT_TRUE(get_GradientKinds(nullptr)[kind].generate(params));
    }
    COLORREF at(int x, int y) const { return rows_[static_cast<std::size_t>(y)][x]; }

private:
    std::vector<COLORREF> colors_;
    std::vector<DWORD> pixels_;
    std::vector<DWORD*> rows_;
};

// Places in the table of get_GradientKinds. The test of the file names checks the same order.
constexpr int kHorizontal = 0, kVertical = 1, kArea = 2, kSquare = 3, kCircle = 4;

struct PixelCase {
    int kind;
    std::vector<COLORREF> colors;
    int x, y;
    COLORREF expected;
};

// Horizontal follows x alone and vertical y alone, while area blends four corner colours. The
// first colour belongs to the top left and the third to the bottom right, where red has reached
// 0xFE at (511, 511). In the middle the four weigh the same: (200 + 3 × 255) / 4 = 241.25, cut to
// 0xF1.
TEST(GradientKinds, ComputeTheirPixels) {
    const std::vector<COLORREF> blackToWhite = {0x000000, 0xFFFFFF};
    const std::vector<COLORREF> greyCorner = {0xC8C8C8, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    const PixelCase cases[] = {
        {kHorizontal, blackToWhite, 256, 17, 0x7F7F7F}, {kHorizontal, blackToWhite, 511, 400, 0xFEFEFE},
        {kVertical, blackToWhite, 3, 256, 0x7F7F7F},    {kVertical, blackToWhite, 500, 0, 0x000000},
        {kArea, {0xFFFFFF}, 300, 100, 0xFFFFFF},        {kArea, greyCorner, 1, 0, 0xC8C8C8},
        {kArea, greyCorner, 256, 256, 0xF1F1F1},        {kArea, kDefaultColors, 256, 256, 0x7F7F7F},
        {kArea, kDefaultColors, 511, 511, 0x0000FE},
    };
    for (const PixelCase& c : cases) {
        GradientPicture picture(c.kind, c.colors);
        EXPECT_EQ(picture.at(c.x, c.y), c.expected) << "kind " << c.kind << " at " << c.x << ", " << c.y;
    }
}

// The square needs 256 entries, the steps from an edge to the middle, and the circle 362, half the
// diagonal: 256 × 1.414 cut down. The expected pixels therefore come from tables of just these
// lengths.
TEST(GradientKinds, SquareAndCircleAreSymmetricAboutTheMiddle) {
    const std::vector<COLORREF> ramp = {0x000000, 0xFFFFFF};
    std::vector<COLORREF> square(256), circle(362);
    build_ColorTable(2, ramp.data(), 256, square.data());
    build_ColorTable(2, ramp.data(), 362, circle.data());

    GradientPicture squarePicture(kSquare, ramp);
    for (int i : {0, 100, 511}) {
        EXPECT_EQ(squarePicture.at(i, 0), square[0]);
        EXPECT_EQ(squarePicture.at(511, i), square[0]);
    }
    // With 512 pixels a side the middle falls between pixels, so four of them share it.
    for (auto [x, y] : {std::pair{255, 255}, {256, 255}, {255, 256}, {256, 256}})
        EXPECT_EQ(squarePicture.at(x, y), square[255]);
    // (40, 10) mirrors (10, 40) across the diagonal, and (501, 471) is its reflection through the
    // middle, 511 - 10 and 511 - 40. Each of the three lies 10 pixels from its nearest edge.
    EXPECT_EQ(squarePicture.at(10, 40), squarePicture.at(40, 10));
    EXPECT_EQ(squarePicture.at(10, 40), squarePicture.at(501, 471));

    GradientPicture circlePicture(kCircle, ramp);
    for (auto [x, y] : {std::pair{255, 255}, {256, 255}, {255, 256}, {256, 256}})
        EXPECT_EQ(circlePicture.at(x, y), circle[1]);
    // A corner is 255.5 × 1.414, about 361.3, away from the middle, which cuts to 361, the last
    // entry of the table.
    for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}})
        EXPECT_EQ(circlePicture.at(x, y), circle[361]);
    EXPECT_EQ(circlePicture.at(30, 200), circlePicture.at(481, 311));
}

// Naming needs no picture: no size and no rows are set, and generate still answers true. Colours
// are written in lower-case hexadecimal without leading zeros, so 0x00FF00 becomes ff00 and
// 0x0000FF becomes ff.
TEST(GradientKinds, NameTheirFilesByKindAndColours) {
    int count = 0;
    const GradientKind* kinds = get_GradientKinds(&count);
    // Must stop the test, since a larger count would read past the five words.
    ASSERT_EQ(count, 5);
    const char16_t* words[] = {u"HorzGradient", u"VertGradient", u"AreaGradient", u"SquareGradient",
                               u"CircleGradient"};
    for (int i = 0; i < count; ++i) {
        std::u16string name;
        GradientParams params;
        params.colorCount = static_cast<int>(kDefaultColors.size());
        params.colors = kDefaultColors.data();
        params.name = &name;
        EXPECT_TRUE(kinds[i].generate(params));
        EXPECT_EQ(name, std::u16string(words[i]) + u"-ff0000-ff00-ff-ffffff");
    }
}

using GradientBackgroundTest = test::ObjectTest;

TEST_F(GradientBackgroundTest, WritesItsPictureOnceIntoTheTemporaryFolder) {
    auto first = com::make_object<CGradientBackground>();
    EXPECT_TRUE(first->get_FileName().empty());
    EXPECT_TRUE(first->get_FitToParent());
    ASSERT_TRUE(first->make_GradientFile());
    const std::filesystem::path file = folder_.path("HorzGradient-ff0000-ff00-ff-ffffff.tif");
    EXPECT_EQ(first->get_FileName(), text::from_Utf8(file.string()));
    ASSERT_TRUE(std::filesystem::exists(file));

    // A second gradient of the same kind and colours finds the file and writes nothing.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // The file is read-only by now, so for an ordinary user a second write would fail outright.
    // The time alone might miss it, as two writes can fall within one tick of the file clock.
    const auto written = std::filesystem::last_write_time(file);
    auto second = com::make_object<CGradientBackground>();
    EXPECT_TRUE(second->make_GradientFile());
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

TEST_F(GradientBackgroundTest, WithoutColoursMakesNoFileAndKeepsTheOldOne) {
    auto gradient = com::make_object<CGradientBackground>();
    ASSERT_TRUE(gradient->make_GradientFile());
    const std::u16string made = gradient->get_FileName();
    // Answers false and still leaves the gradient without colours, which is why make_GradientFile
    // fails now after succeeding before.
    EXPECT_FALSE(gradient->set_Colors(0, nullptr));
    EXPECT_FALSE(gradient->make_GradientFile());
    EXPECT_EQ(gradient->get_FileName(), made);
}

TEST_F(GradientBackgroundTest, DrawsItsPictureStretchedOverTheOwner) {
    auto gradient = com::make_object<CGradientBackground>();
    const COLORREF colors[] = {0x0000FF, 0xFF0000};  // red to blue
    gradient->set_Colors(2, colors);
    auto owner = com::make_object<test::CFixedOwner>(Box{0, 0, 200, 100});
    gradient->set_Owner(owner.Get());
    // Owner and unit are set before drawing, but make_GradientFile is not called: the picture
    // comes about without it.
    gradient->lay_Out(1000);
    test::DeviceBitmap bitmap(240, 140);
    ASSERT_NE(bitmap.device(), nullptr);
    const Box clip{0, 0, 240, 140};
    ASSERT_TRUE(gradient->draw_Into(bitmap.device(), &clip));
    // At x = 1 the blend has hardly left red, at 100 of 200 it is halfway, near 128 in both
    // channels, and at 198 it is almost blue. The margins leave room for the smoothing of a
    // stretched picture.
    const COLORREF left = bitmap.pixel(1, 50), middle = bitmap.pixel(100, 50), right = bitmap.pixel(198, 50);
    EXPECT_GT(GetRValue(left), 240);
    EXPECT_LT(GetBValue(left), 15);
    EXPECT_NEAR(GetRValue(middle), 128, 12);
    EXPECT_NEAR(GetBValue(middle), 128, 12);
    EXPECT_LT(GetRValue(right), 15);
    EXPECT_GT(GetBValue(right), 240);
    // The clip covers the whole bitmap, so it is the owner's 200 × 100 box that keeps these points
    // white: y = 120 lies below it and x = 215 to its right.
    EXPECT_EQ(bitmap.pixel(100, 120), 0xFFFFFFu) << "outside the owner";
    EXPECT_EQ(bitmap.pixel(215, 60), 0xFFFFFFu) << "outside the owner";
}

TEST_F(GradientBackgroundTest, KeepsKindAndColoursThatCannotBeLoaded) {
    auto gradient = com::make_object<CGradientBackground>();
    gradient->select_Kind(get_GradientKinds(nullptr)[kCircle].kindId);
    const COLORREF colors[] = {0x112233, 0x445566, 0x778899};
    gradient->set_Colors(3, colors);
    auto store = file_Store("gradient.ini");
    ASSERT_TRUE(gradient->save_Settings(store.Get()));

    auto loaded = com::make_object<CGradientBackground>();
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    // The store holds the kind's id, and loading turns it back into an entry of the shared table,
    // so comparing addresses is enough.
    EXPECT_EQ(loaded->get_Kind(), &get_GradientKinds(nullptr)[kCircle]);
    EXPECT_EQ(loaded->get_Colors(), std::vector<COLORREF>(std::begin(colors), std::end(colors)));

    // A count of 0 and an unknown kind change nothing.
    store->push_Section(u"Gradient");
    store->write_Int(u"ColorCount", 0);
    const GUID unknown = com::make_guid("01234567-89AB-CDEF-0123-456789ABCDEF");
    store->write_Struct(u"Gradient", &unknown, sizeof unknown);
    // Leaves the section again, so that load_Settings meets the store at the level where
    // save_Settings wrote.
    store->pop_Section();
    // Loading answers true although neither value was usable, so true does not mean that the
    // stored values were taken.
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->get_Kind(), &get_GradientKinds(nullptr)[kCircle]);
    EXPECT_EQ(loaded->get_Colors().size(), 3u);
}

TEST_F(GradientBackgroundTest, ConfigureAnswersTrueAlsoWhenCancelledAndTakesTheDialogsChoiceOnOK) {
    auto gradient = com::make_object<CGradientBackground>();
    {
        // Each set of dialogs lives in a block of its own, so that it is gone before the next one
        // takes over.
        const test::ScopedObjectDialogs none({});
        EXPECT_TRUE(gradient->Configure(nullptr, nullptr, 0));
    }
    {
        const test::ScopedObjectDialogs cancelled(
            {.gradient = [](GradientDialogValues& values, IUnknown*, HWND) {
                values.colors = {0x123456};
                // 2 is the Windows value IDCANCEL and 1 is IDOK. The values are already changed at
                // this point, so the test shows that the object takes nothing from them without an
                // OK.
                return 2;
            }});
        EXPECT_TRUE(gradient->Configure(nullptr, nullptr, 0));
    }
    EXPECT_EQ(gradient->get_Colors(), kDefaultColors);
    EXPECT_TRUE(gradient->get_FileName().empty());

    const test::ScopedObjectDialogs confirmed({.gradient = [](GradientDialogValues& values, IUnknown*, HWND) {
        EXPECT_EQ(values.kindCount, 5);
        EXPECT_EQ(values.current, 0);
        values.colors = {0x000000, 0x0000FF};
        // The choice goes back as a place in the kinds table, not as an id.
        values.current = kVertical;
        return 1;
    }});
    EXPECT_TRUE(gradient->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(gradient->get_Kind(), &get_GradientKinds(nullptr)[kVertical]);
    // An OK also makes the file, without a call to make_GradientFile. Black is written as a single
    // 0.
    EXPECT_EQ(gradient->get_FileName(), folder_.wide("VertGradient-0-ff.tif"));
    EXPECT_TRUE(std::filesystem::exists(folder_.path("VertGradient-0-ff.tif")));
}

TEST_F(GradientBackgroundTest, ACopyDrawsTheSameFile) {
    auto gradient = com::make_object<CGradientBackground>();
    ASSERT_TRUE(gradient->make_GradientFile());
    com::ComPtr<IBackground> copy;
    ASSERT_EQ(gradient->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    auto* copied = static_cast<CGradientBackground*>(copy.Get());
    EXPECT_EQ(copied->get_FileName(), gradient->get_FileName());
    EXPECT_TRUE(copied->get_FitToParent());
    EXPECT_EQ(gradient->clone_Object(IID_IBackground, nullptr), E_INVALIDARG);
    com::ComPtr<IValidate> validate;
    ASSERT_EQ(gradient->QueryInterface(IID_PPV_ARGS(&validate)), S_OK);
    LONG flags = 0;
    std::filesystem::remove(folder_.path("HorzGradient-ff0000-ff00-ff-ffffff.tif"));
    // With its file removed the gradient still raises no flag, whereas a picture object with a
    // missing file answers 2.
    EXPECT_EQ(validate->Validate(nullptr, &flags), S_OK);
    EXPECT_EQ(flags, 0);
}

}  // namespace
}  // namespace node
