// The person's icon handle: its first picture in the system's icon size, aspect kept and transparent around
// it, or the shared person icon when there is no picture to show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavCore/record/images/CImageLink.h"
#include "TavCore/tests/image_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IIconSource.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/module.h"

namespace {

using core::CPerson;

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t BLUE = 0x0000FF;

// The colour pixels (0xAARRGGBB, top-down) and size of an icon, as GetIconInfo gives them.
struct IconPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

IconPixels pixels_Of(HICON icon) {
    IconPixels out;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return out;
    BITMAP colour{};
    if (GetObjectW(info.hbmColor, sizeof colour, &colour) == int(sizeof colour) && colour.bmBits) {
        out.width = colour.bmWidth;
        out.height = colour.bmHeight;
        const auto* bits = static_cast<const std::uint32_t*>(colour.bmBits);
        out.pixels.assign(bits, bits + std::size_t(out.width) * out.height);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return out;
}

// Previews of loaded pictures go to a temporary folder of the test's own.
class PersonIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = coretest::new_Tree();
        tree_ = coretest::tree_Of(treeFace_.Get());
        coretest::add_Persons(*tree_, {{1, 1}});
        person_ = tree_->find_PersonById(1);
    }

    void set_Picture(const std::u16string& path) {
        person_->extra()->get_Pictures().set_PrimaryPath(path.c_str());
    }
    HRESULT icon_Of(HICON* icon) {
        ComPtr<IIconSource> source;
        EXPECT_EQ(person_->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
        return source->get_Icon(icon);
    }

    tavtest::TempFolder temp_;
    tavtest::TempFolder files_{"tav-person-icons"};
    tavtest::ScopedEnv tempDir_{"TMPDIR", temp_.path()};
    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    CPerson* person_ = nullptr;
};

TEST_F(PersonIconTest, APictureBecomesANewIconWithItsAspectKept) {
    const int side = GetSystemMetrics(SM_CXICON);
    ASSERT_EQ(GetSystemMetrics(SM_CYICON), side);
    struct Case {
        const char* name;
        int width, height;
        // A point inside the picture's upper half, one in its lower half, and one beside the picture.
        POINT top, bottom, outside;
    };
    const int q = side / 4;
    const Case cases[] = {
        // Twice as wide as high: a band of half the height across the middle.
        {"wide", 8, 4, {side / 2, q + 2}, {side / 2, 3 * q - 2}, {side / 2, q / 2}},
        // Twice as high as wide: a column of half the width.
        {"tall", 4, 8, {side / 2, 2}, {side / 2, side - 3}, {q / 2, side / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_Picture(files_.write(std::string(c.name) + ".bmp", coretest::bmp(c.width, c.height, RED, BLUE)));
        HICON icon = nullptr;
        ASSERT_EQ(icon_Of(&icon), S_OK);
        ASSERT_NE(icon, nullptr);
        const IconPixels made = pixels_Of(icon);
        ASSERT_EQ(made.width, side);
        ASSERT_EQ(made.height, side);
        EXPECT_EQ(made.at(c.top.x, c.top.y), 0xFF000000u | RED);
        EXPECT_EQ(made.at(c.bottom.x, c.bottom.y), 0xFF000000u | BLUE);
        EXPECT_EQ(made.at(c.outside.x, c.outside.y) >> 24, 0u) << "transparent beside the picture";
        // A handle of its own: the first DestroyIcon frees it, a second finds nothing.
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_FALSE(DestroyIcon(icon));
    }
}

TEST_F(PersonIconTest, WithoutAPictureToShowTheSharedPersonIcon) {
    HICON shared = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(113));
    ASSERT_NE(shared, nullptr);
    struct Case {
        const char* name;
        std::u16string picture;  // empty: no picture
    };
    const Case cases[] = {{"no picture", u""}, {"missing file", files_.wide("gone.bmp")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.picture.empty()) set_Picture(c.picture);
        HICON icon = nullptr;
        ASSERT_EQ(icon_Of(&icon), S_OK);
        EXPECT_EQ(icon, shared);
        EXPECT_TRUE(DestroyIcon(icon));
    }
    // The shared icon outlives every DestroyIcon.
    EXPECT_EQ(pixels_Of(shared).width, GetSystemMetrics(SM_CXICON));
}

}  // namespace
