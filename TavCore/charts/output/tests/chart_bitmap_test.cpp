// The chart as pixels: band arithmetic, the anti-aliased picture in place, every raster format judged by
// ImageMagick's identify, a cancel, a path without a writer, and the chart image object's faces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Pixelon/pixels/IImage.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "platform/com/ComObject.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph {
namespace {

using pstest::has_Tool;
using pstest::run;

TEST(ChartBands, OversamplingAndBandRows) {
    EXPECT_EQ(oversampled(100, true), 203);
    EXPECT_EQ(oversampled(100, false), 100);
    struct Case {
        std::uint64_t budget, rowBytes;
        bool antiAlias;
        int rows;
    } cases[] = {
        {0xC00000, 16000, false, 786},
        {0xC00000, 16000, true, 391},  // (786 - 3) / 2
        {100, 16000, false, 1},        // at least one row a band
        {100, 16000, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(band_Rows(c.budget, c.rowBytes, c.antiAlias), c.rows) << c.budget << " " << c.antiAlias;
}

class ChartBitmaps : public ::testing::Test {
protected:
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
        ASSERT_EQ(chart_.chart->get_Size(&extent_), S_OK);
    }
    fixture::LoadedChart chart_;
    SIZE extent_{};
    tavtest::TempFolder folder_;
};

TEST_F(ChartBitmaps, AMissingSideFollowsTheChartsAspect) {
    int width = 1000, height = 0;
    ASSERT_TRUE(complete_Size(*chart_.chart, width, height));
    EXPECT_EQ(height, static_cast<int>(1000LL * extent_.cy / extent_.cx));
    width = 0, height = 300;
    ASSERT_TRUE(complete_Size(*chart_.chart, width, height));
    EXPECT_EQ(width, static_cast<int>(300LL * extent_.cx / extent_.cy));
    width = 0, height = 0;
    EXPECT_FALSE(complete_Size(*chart_.chart, width, height));
}

TEST_F(ChartBitmaps, EveryRasterFormatHasTheAskedSize) {
    TAV_NEED_TOOLS("identify");
    // The other side follows the aspect of the chart with its margins.
    const LONG margin = 2 * export_Margin(*chart_.chart);
    const int height = static_cast<int>(1000LL * (extent_.cy + margin) / (extent_.cx + margin));
    for (const char* extension : {"png", "jpg", "tif", "gif", "bmp", "pcx"}) {
        for (const bool antiAlias : {false, true}) {
            const std::string path =
                folder_.path(std::string("chart") + (antiAlias ? "-aa." : ".") + extension);
            ASSERT_TRUE(export_Bitmap(*chart_.chart, text::from_Utf8(path).c_str(), 1000, 0, antiAlias,
                                      std::string(extension) == "gif", nullptr))
                << path;
            EXPECT_EQ(run("identify -format '%w %h' '" + path + "'"), "1000 " + std::to_string(height))
                << path;
        }
    }
    // The boxes are drawn: the picture is not one colour.
    const std::string colours = run("identify -format '%k' '" + folder_.path("chart.png") + "'");
    EXPECT_GT(std::atoi(colours.c_str()), 2) << colours;
}

// The chart's mean row, weighted by the darkness of its pixels.
double ink_Row(CBandPixels& pixels) {
    const BYTE* rows = pixels.map_Rows(0, pixels.height());
    double sum = 0, rowSum = 0;
    for (int y = 0; rows && y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const BYTE* p =
                rows + static_cast<std::size_t>(y) * pixels.stride() + static_cast<std::size_t>(x) * 4;
            const double ink = 765.0 - p[0] - p[1] - p[2];
            sum += ink, rowSum += ink * y;
        }
    pixels.unmap();
    return sum > 0 ? rowSum / sum : 0;
}

// The anti-aliased picture lies at the plain one's height (0.2 rows apart; columns are not compared, the
// text widths of the two scales differ): shifting the chart by the oversampled band start drew it 1.6 rows
// higher.
TEST_F(ChartBitmaps, AntiAliasingKeepsTheChartInPlace) {
    double rows[2] = {};
    for (const bool antiAlias : {false, true}) {
        CBandPixels pixels;
        ASSERT_TRUE(render_Bands(*chart_.chart, 600, 0, BandOptions{true, true, antiAlias}, nullptr, pixels));
        rows[antiAlias] = ink_Row(pixels);
    }
    EXPECT_GT(rows[0], 0);
    EXPECT_NEAR(rows[1], rows[0], 0.5);
}

class CCancelAfter final : public com::ComObject<IProgressSrc> {
public:
    explicit CCancelAfter(int calls) : left_(calls) {}
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    HRESULT is_Canceled() override { return --left_ < 0 ? S_FALSE : S_OK; }

private:
    int left_;
};

TEST_F(ChartBitmaps, ACancelAfterABandAnswersFalseAndWritesNothing) {
    // 4000 pixels wide: a few hundred rows a band, so the cancel after the first band stops early.
    com::ComPtr<CCancelAfter> cancel = com::make_object<CCancelAfter>(1);
    const std::string path = folder_.path("cancelled.png");
    EXPECT_FALSE(
        export_Bitmap(*chart_.chart, text::from_Utf8(path).c_str(), 4000, 4000, false, false, cancel.Get()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ChartBitmaps, APathWithoutWriterWritesNothing) {
    const std::string path = folder_.path("chart.nowriter");
    EXPECT_FALSE(export_Bitmap(*chart_.chart, text::from_Utf8(path).c_str(), 200, 0, false, false, nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ChartBitmaps, ASizeOverThePixelCeilingIsRefusedBeforeMapping) {
    CBandPixels pixels;
    EXPECT_FALSE(pixels.allocate(1 << 20, 1 << 20));
    EXPECT_EQ(pixels.map_Rows(0, 1), nullptr);
    const std::string path = folder_.path("huge.png");
    EXPECT_FALSE(
        export_Bitmap(*chart_.chart, text::from_Utf8(path).c_str(), 1 << 20, 1 << 20, false, false, nullptr));
}

TEST_F(ChartBitmaps, TheChartImageAnswersItsFaces) {
    com::ComPtr<IDisplayImage> image;
    ASSERT_EQ(create_Image(*chart_.chart, 300, 0, &image), S_OK);
    EXPECT_EQ(image->is_Empty(), E_FAIL);  // it holds an image
    int width = 0, height = 0;
    ASSERT_EQ(image->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, static_cast<int>(300LL * extent_.cy / extent_.cx));
    EXPECT_EQ(image->get_Size(nullptr, &height), E_INVALIDARG);
    com::ComPtr<IImage> face;
    ASSERT_EQ(image->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    int w = 0, h = 0;
    ASSERT_EQ(face->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 300);
    const std::string png = folder_.path("image.png");
    EXPECT_EQ(face->save_File(text::from_Utf8(png).c_str()), S_OK);
    if (tavtest::judge_Present("identify")) {
        EXPECT_EQ(run("identify -format '%w' '" + png + "'"), "300");
    }
    com::ComPtr<IDisplayImage> none;
    EXPECT_EQ(create_Image(*chart_.chart, 0, 0, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace TavGraph
