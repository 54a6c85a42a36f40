// The splash picture: the library's photograph from its picture archive, centred on its first pixel's colour,
// with the name, the version and the information box over it; shown in the image library's splash window.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/services/SplashPicture.h"
#include "TavDlgX/services/ZipResources.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/App.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::find_TopLevel;
using ui::testing::pump_Until;

// The texts come from the language library in the libraries' folder.
class SplashPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
        ASSERT_TRUE(dlgx_App().enter());
    }
    static void TearDownTestSuite() {
        ui::ModuleApp::exit_All();
        std::filesystem::current_path(old_);
    }
    static inline std::filesystem::path old_;
};

int channel_Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

TEST_F(SplashPicture, PaintsThePhotographUprightWithTextsAndInformationBox) {
    HBITMAP made = nullptr;
    COLORREF background = 0;
    ASSERT_EQ(paint_Splash(&made, &background), S_OK);
    CGdiObject<HBITMAP> bitmap(made);
    BITMAP info{};
    ASSERT_NE(GetObjectW(made, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 640);
    EXPECT_EQ(info.bmHeight, 480);
    // The first pixel of the rows turned over: the sample's lower left one. Its 400 x 300 picture lies at
    // (120, 90), dark at the top and light at the bottom.
    EXPECT_EQ(background, RGB(168, 218, 220));

    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CSelectObject selected(dc.get(), made);
    EXPECT_EQ(GetPixel(dc.get(), 5, 5), background);
    // Upright and in its own colours: the red disc in the middle.
    EXPECT_LT(channel_Distance(GetPixel(dc.get(), 510, 92), RGB(29, 53, 87)), 12);
    EXPECT_LT(channel_Distance(GetPixel(dc.get(), 510, 387), background), 12);
    EXPECT_EQ(GetPixel(dc.get(), 320, 240), RGB(0xE6, 0x39, 0x46));
    // The information box in the lower right corner, inside its raised frame.
    EXPECT_EQ(GetPixel(dc.get(), 636, 476), GetSysColor(COLOR_INFOBK));
    // The outlined name and version over the lower half: white outlines and the highlight colour.
    int white = 0, highlight = 0;
    for (int y = 240; y < 480; y += 2)
        for (int x = 0; x < 560; x += 2) {
            const COLORREF pixel = GetPixel(dc.get(), x, y);
            white += pixel == RGB(255, 255, 255);
            highlight += pixel == GetSysColor(COLOR_HIGHLIGHT);
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(highlight, 100);
}

TEST_F(SplashPicture, AnArchiveWithoutPictureFailsWithoutBitmap) {
    HBITMAP made = reinterpret_cast<HBITMAP>(1);
    COLORREF background = 7;
    // The sample family archive holds no "*.tif"; 9999 is no resource of the library.
    EXPECT_EQ(paint_Splash(&made, &background, kZipSampleFamily), E_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(paint_Splash(&made, &background, 9999), E_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(paint_Splash(nullptr, &background), E_POINTER);
}

TEST_F(SplashPicture, ShowsInTheSplashWindowForItsTime) {
    ASSERT_EQ(show_Splash(3000), S_OK);
    wxTopLevelWindow* top = nullptr;
    ASSERT_TRUE(pump_Until([&] { return (top = find_TopLevel("Dialog")) != nullptr; }));
    EXPECT_EQ(top->GetClientSize(), wxSize(640, 480));
    EXPECT_TRUE(tavtest::check_Screenshot(top, "splash_picture"));
    EXPECT_TRUE(pump_Until([] { return find_TopLevel("Dialog") == nullptr; }, std::chrono::seconds(30)));
}

}  // namespace
