// Thumbnails: drawn from a cached bitmap that is made again for a new scale or new content.
#include <gtest/gtest.h>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/picture_support.h"

namespace {

using tavtest::CFakePicture;

class PictureThumbnail : public ::testing::Test {
protected:
    void SetUp() override {
        content = com::make_object<CFakePicture>(1000, 500);
        ASSERT_EQ(CreateThumbnail(&thumbnail, nullptr), S_OK);
        ASSERT_EQ(thumbnail->reset_Picture(content.Get()), S_OK);
    }
    HRESULT draw(tavtest::ImageDc& img, LONG cx, LONG cy) {
        return thumbnail->Render(img.dc, 0, 0, cx, cy, 0, 500, 1000, -500, nullptr);
    }
    ComPtr<CFakePicture> content;
    ComPtr<IResettablePicture> thumbnail;
};

TEST_F(PictureThumbnail, DrawsTheContentFromAScaledBitmap) {
    tavtest::ImageDc img(120, 60);
    ASSERT_EQ(draw(img, 100, 50), S_OK);
    // The content was drawn once, at twice the size plus one pixel, over the whole of it.
    ASSERT_EQ(content->calls.size(), 1u);
    EXPECT_EQ(content->calls[0], (tavtest::RenderCall{0, 0, 201, 101, 0, 500, 1000, -500}));
    EXPECT_EQ(img.pixel(50, 25), RGB(200, 0, 0));
    EXPECT_EQ(img.pixel(110, 55), RGB(255, 255, 255));
}

TEST_F(PictureThumbnail, SameScaleReusesTheBitmapNewScaleMakesAnother) {
    tavtest::ImageDc img(200, 100);
    draw(img, 100, 50);
    draw(img, 100, 50);
    EXPECT_EQ(content->calls.size(), 1u);
    draw(img, 200, 100);
    EXPECT_EQ(content->calls.size(), 2u);
}

// Changed content at the same scale is not drawn from the old thumbnail.
TEST_F(PictureThumbnail, NewOrChangedContentMakesTheBitmapAgain) {
    tavtest::ImageDc img(100, 50);
    draw(img, 100, 50);
    auto other = com::make_object<CFakePicture>(1000, 500);
    other->fill = RGB(0, 0, 200);
    ASSERT_EQ(thumbnail->reset_Picture(other.Get()), S_OK);
    draw(img, 100, 50);
    EXPECT_EQ(other->calls.size(), 1u);
    EXPECT_EQ(img.pixel(50, 25), RGB(0, 0, 200));
    // A change announced through the chain drops the bitmap too.
    thumbnail->PictureChanged();
    draw(img, 100, 50);
    EXPECT_EQ(other->calls.size(), 2u);
}

TEST_F(PictureThumbnail, ContentThatCannotBeDrawnDrawsNothing) {
    content->renderResult = E_FAIL;
    tavtest::ImageDc img(100, 50);
    EXPECT_EQ(draw(img, 100, 50), S_OK);
    EXPECT_EQ(img.pixel(50, 25), RGB(255, 255, 255));
    // Nothing was cached: the next draw tries again.
    draw(img, 100, 50);
    EXPECT_EQ(content->calls.size(), 2u);
    // A zero-sized request draws nothing and does not ask the content.
    EXPECT_EQ(thumbnail->Render(img.dc, 0, 0, 0, 0, 0, 500, 1000, -500, nullptr), S_OK);
    EXPECT_EQ(content->calls.size(), 2u);
}

}  // namespace
