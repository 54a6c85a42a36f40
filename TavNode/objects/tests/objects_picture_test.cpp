// The picture object: its size from the unit and the picture, its drawing with and without shadow, its
// image faces and its settings.
#include <gtest/gtest.h>

#include "TavNode/objects/CBitmapObj.h"
#include "TavNode/objects/tests/ObjectFixtures.h"
#include "model/IDisplayImageList.h"
#include "platform/text/text.h"

namespace node {
namespace {

class PictureObjectTest : public test::ObjectTest {
protected:
    // 400 × 300: red on the left, blue on the right.
    std::u16string halves() const {
        // PNG keeps pixels exactly, so the drawing tests can compare the two halves with pure red
        // and pure blue. COLORREF has red in the low byte, which makes 0x0000FF the red one.
        return write_Picture("halves.png", 400, 300,
                             [](int x, int) { return x < 200 ? 0x0000FFu : 0xFF0000u; });
    }
};

// The box starts as zeros, so a call that writes nothing compares as an empty box and not as
// chance values.
Box extent_Of(CBitmapObj& picture) {
    Box box{};
    picture.get_Extent(&box);
    return box;
}

// The size starts at 20 percent, so a unit of 1000 gives a height of 200 and, from 400 × 300, a
// width of 400 × 200 / 300 = 266.7, rounded to 267. Setting the file and confirming the dialog
// both measure again with the last unit, without another lay_Out.
TEST_F(PictureObjectTest, TakesItsSizeFromTheUnitAndThePicture) {
    auto picture = com::make_object<CBitmapObj>();
    picture->lay_Out(1000);
    ASSERT_TRUE(picture->set_FileName(halves().c_str()));
    EXPECT_EQ(picture->get_PictureWidth(), 400);
    EXPECT_EQ(test::box_Of(extent_Of(*picture)), test::box_Of(Box{0, 0, 267, 200}));

    const test::ScopedObjectDialogs shadow(
        {.picture_Object = [](PictureObjectValues& values, IUnknown*, HWND) {
            EXPECT_EQ(values.percent, 20);
            values.shadow = 1;
            values.shadowColor = 0x00FF00;
            return 1;
        }});
    EXPECT_TRUE(picture->Configure(nullptr, nullptr, 0));
    // The shadow takes 10 in each direction and leaves 280 × 200 for the picture. The width is
    // thus not the earlier 267 plus 10, because the picture's share grows as well.
    EXPECT_EQ(test::box_Of(extent_Of(*picture)), test::box_Of(Box{0, 0, 290, 210}));

    // Laying out puts the box back at (0, 0).
    picture->move_To(POINT{30, 40});
    EXPECT_EQ(extent_Of(*picture).x, 30);
    EXPECT_EQ(picture->lay_Out(1000), S_OK);
    EXPECT_EQ(test::box_Of(extent_Of(*picture)), test::box_Of(Box{0, 0, 290, 210}));
}

// The failure shows in each call in its own way: false from set_FileName and draw_Into, E_FAIL
// from lay_Out, and the value 2 in the flags of Validate.
TEST_F(PictureObjectTest, AMissingFileGivesNoSizeAndDrawsNothing) {
    auto picture = com::make_object<CBitmapObj>();
    picture->lay_Out(1000);
    EXPECT_FALSE(picture->set_FileName(folder_.wide("gone.png").c_str()));
    EXPECT_EQ(picture->lay_Out(1000), E_FAIL);
    test::DeviceBitmap bitmap(50, 50);
    EXPECT_FALSE(picture->draw_Into(bitmap.device(), nullptr));
    EXPECT_EQ(bitmap.ink().width, 0);
    LONG flags = 0;
    picture->Validate(nullptr, &flags);
    EXPECT_EQ(flags, 2);
}

TEST_F(PictureObjectTest, DrawsThePictureScaledIntoItsBox) {
    auto picture = com::make_object<CBitmapObj>();
    picture->lay_Out(1000);
    ASSERT_TRUE(picture->set_FileName(halves().c_str()));
    picture->move_To(POINT{5, 6});
    test::DeviceBitmap bitmap(300, 230);
    ASSERT_TRUE(picture->draw_Into(bitmap.device(), nullptr));
    EXPECT_EQ(test::box_Of(bitmap.ink()), test::box_Of(Box{5, 6, 267, 200}));
    // The seam between the colours lies at 5 + 267 / 2, about x = 138. Both points are far from
    // it, so the blending that scaling causes there cannot reach them.
    EXPECT_EQ(bitmap.pixel(40, 100), 0x0000FFu);
    EXPECT_EQ(bitmap.pixel(240, 100), 0xFF0000u);
}

TEST_F(PictureObjectTest, DrawsItsShadowAlongTheBottomAndRightInsideTheBox) {
    auto picture = com::make_object<CBitmapObj>();
    const test::ScopedObjectDialogs shadow(
        {.picture_Object = [](PictureObjectValues& values, IUnknown*, HWND) {
            values.shadow = 1;
            values.shadowColor = 0x00FF00;
            return 1;
        }});
    // The unit and the file come before Configure, so that the box with the shadow is worked out
    // from a known picture.
    picture->lay_Out(1000);
    picture->set_FileName(halves().c_str());
    picture->Configure(nullptr, nullptr, 0);
    test::DeviceBitmap bitmap(300, 230);
    ASSERT_TRUE(picture->draw_Into(bitmap.device(), nullptr));
    // Box 290 × 210, the shadow 10 wide: the picture keeps the upper left 280 × 200. The device's fill
    // leaves out the last column and row of each strip.
    EXPECT_EQ(test::box_Of(bitmap.ink()), test::box_Of(Box{0, 0, 289, 209}));
    // The strips cover y from 200 and x from 280. The bottom one begins at x = 10, which leaves
    // (5, 205) white. (270, 190) lies beyond the 267 of a picture without shadow and still shows
    // blue, so the picture does fill its 280.
    EXPECT_EQ(bitmap.pixel(150, 205), 0x00FF00u);
    EXPECT_EQ(bitmap.pixel(285, 100), 0x00FF00u);
    EXPECT_EQ(bitmap.pixel(5, 205), 0xFFFFFFu) << "the shadow starts one strip in";
    EXPECT_EQ(bitmap.pixel(270, 190), 0xFF0000u);
}

TEST_F(PictureObjectTest, IsNoBackgroundButAnImageListOfOnePicture) {
    auto picture = com::make_object<CBitmapObj>();
    com::ComPtr<IBackground> background;
    EXPECT_EQ(picture->QueryInterface(IID_PPV_ARGS(&background)), E_NOINTERFACE);
    com::ComPtr<IDisplayImage> display;
    com::ComPtr<IImageManager> list;
    com::ComPtr<IFileLink> link;
    ASSERT_EQ(picture->QueryInterface(IID_PPV_ARGS(&display)), S_OK);
    ASSERT_EQ(picture->QueryInterface(IID_PPV_ARGS(&list)), S_OK);
    ASSERT_EQ(picture->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    // S_OK stands for yes and S_FALSE for no. Both count as success, so SUCCEEDED cannot tell an
    // empty object from a filled one and the values must be compared.
    EXPECT_EQ(display->is_Empty(), S_OK);
    EXPECT_EQ(list->has_Images(), S_FALSE);

    // A path given as a file link shows the picture.
    const std::u16string path = halves();
    EXPECT_EQ(link->put_Path(path.c_str()), S_OK);
    EXPECT_EQ(display->is_Empty(), S_FALSE);
    EXPECT_EQ(list->has_Images(), S_OK);
    int width = 0, height = 0;
    // This is the size of the picture file in pixels, not the laid out box; the object has not
    // been given a unit here.
    EXPECT_EQ(display->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    com::ComPtr<IDisplayImageList> images;
    ASSERT_EQ(list->get_Images(&images), S_OK);
    LONG count = 0;
    images->get_Count(&count);
    EXPECT_EQ(count, 1);

    // A picture whose path differs only in letter case is the same: removing it clears the object.
    std::u16string upper = path;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    auto other = com::make_object<CBitmapObj>();
    // The result is left unchecked because a file system that minds letter case has no file of
    // this name. The path is enough for the comparison that follows.
    other->set_FileName(upper.c_str());
    // The match goes by path, not by identity: other is a separate object. The cast picks one
    // interface, since the class has several.
    EXPECT_EQ(list->remove_Image(static_cast<IDrawable*>(other.Get())), S_OK);
    EXPECT_TRUE(picture->get_FileName().empty());
    EXPECT_EQ(list->has_Images(), S_FALSE);
}

TEST_F(PictureObjectTest, KeepsItsSettingsBesideThePictureBackgrounds) {
    auto picture = com::make_object<CBitmapObj>();
    const test::ScopedObjectDialogs shadow(
        {.picture_Object = [](PictureObjectValues& values, IUnknown*, HWND) {
            values.shadow = 1;
            values.shadowColor = 0x336699;
            values.percent = 30;
            return 1;
        }});
    picture->lay_Out(1000);
    const std::u16string path = halves();
    picture->set_FileName(path.c_str());
    picture->Configure(nullptr, nullptr, 0);
    auto store = file_Store("picture.ini");
    ASSERT_TRUE(picture->save_Settings(store.Get()));

    auto loaded = com::make_object<CBitmapObj>();
    // The unit is set here because the boxes can be compared only when both objects were laid out
    // with the same one.
    loaded->lay_Out(1000);
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->get_FileName(), path);
    EXPECT_TRUE(loaded->has_Shadow());
    EXPECT_EQ(loaded->get_ShadowColor(), 0x336699u);
    // The relative size is a fraction with 0x10000 as the whole: 30 percent is 19660.8, rounded to
    // 19661.
    EXPECT_EQ(loaded->get_RelativeSize(), MulDiv(30, 0x10000, 100));
    EXPECT_EQ(test::box_Of(extent_Of(*loaded)), test::box_Of(extent_Of(*picture)));

    com::ComPtr<IDrawable> copy;
    // The copy is not laid out again, so its box must come over with the clone.
    ASSERT_EQ(picture->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    com::ComPtr<IGeometry> geometry;
    ASSERT_EQ(copy->QueryInterface(IID_PPV_ARGS(&geometry)), S_OK);
    Box copied{};
    geometry->get_Extent(&copied);
    EXPECT_EQ(test::box_Of(copied), test::box_Of(extent_Of(*picture)));
}

}  // namespace
}  // namespace node
