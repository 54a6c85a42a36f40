// The text field: how it measures and turns its box, where it draws, when it makes its renderer again, and
// its settings.
#include <gtest/gtest.h>

#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/CTextField.h"
#include "TavNode/objects/tests/ObjectFixtures.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"

namespace node {
namespace {

using TextFieldTest = test::ObjectTest;

// EXPECT lets the helper go on and return a value after a failure, which an ASSERT would not allow
// in a function that is not void.
Box extent_Of(CTextField& field) {
    Box box{};
    EXPECT_EQ(field.get_Extent(&box), S_OK);
    return box;
}

// Sizes are kept as shares of 4096, so 5 percent is 204.8, rounded to 205. With a unit of 1000
// that comes back as 205 × 1000 / 4096, about 50. A line is taller than its font size by an amount
// that depends on the font, so the height is checked as a range.
TEST_F(TextFieldTest, ANewFieldShowsBeispielInArialAtFivePercentOfTheUnit) {
    auto field = com::make_object<CTextField>();
    EXPECT_EQ(field->get_Text(), u"Beispiel");
    EXPECT_EQ(field->get_FontFace(), u"Arial");
    EXPECT_EQ(field->get_FontSize(), 205);
    ASSERT_EQ(field->lay_Out(1000), S_OK);
    const Box box = extent_Of(*field);
    // A font 50 units high.
    EXPECT_GE(box.height, 50);
    EXPECT_LT(box.height, 70);
    EXPECT_GT(box.width, box.height);
}

TEST_F(TextFieldTest, SizeInPercentAndLineBreaks) {
    auto field = com::make_object<CTextField>();
    field->lay_Out(1000);
    EXPECT_TRUE(field->set_SizePercent(8));
    EXPECT_EQ(field->get_FontSize(), 328);
    // A refused value leaves the field as it was: 0 percent keeps the 328 set before.
    EXPECT_FALSE(field->set_SizePercent(0));
    EXPECT_EQ(field->get_FontSize(), 328);
    EXPECT_FALSE(field->set_Text(nullptr));

    ASSERT_TRUE(field->set_Text(u"Anna"));
    const Box one = extent_Of(*field);
    ASSERT_TRUE(field->set_Text(u"Anna\nBerta"));
    const Box two = extent_Of(*field);
    // A second line doubles the height, give or take two units for rounding. The new text is
    // measured at once, without another lay_Out.
    EXPECT_NEAR(two.height, 2 * one.height, 2);
}

// The result is the upright box around the turned corners. At 90 degrees (100, 0) goes to about
// (0, 100) and (0, 20) to about (-20, 0). Just short of these, 99.99 is cut to 99 and -19.99 to
// -19, so x is -19, the width 19 and the height 99.
TEST(TextFieldTurn, TurnsTheBoxAboutItsTopLeftCorner) {
    struct Case {
        Box box;
        int degrees;
        Box expected;
    } cases[] = {
        {{0, 0, 100, 20}, 0, {0, 0, 100, 20}},
        // 90 degrees come out slightly short of a right angle, and the corners are truncated.
        {{0, 0, 100, 20}, 90, {-19, 0, 19, 99}},
        {{0, 0, 100, 20}, 180, {-99, -19, 99, 19}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::box_Of(turn_Box(c.box, c.degrees)), test::box_Of(c.expected))
            << c.degrees << " degrees";
}

TEST_F(TextFieldTest, DrawsItsTextInsideItsBox) {
    auto field = com::make_object<CTextField>();
    // Wide capitals without descenders fill much of their box, which the last check relies on when
    // it asks for more than half of the width.
    field->set_Text(u"MWMW");
    field->lay_Out(1000);
    field->set_SizePercent(10);
    field->move_To(POINT{20, 30});
    Box bounds{};
    field->get_Bounds(&bounds);
    EXPECT_EQ(bounds.x, 20);
    EXPECT_EQ(bounds.y, 30);
    test::DeviceBitmap bitmap(400, 250);
    ASSERT_TRUE(field->draw_Into(bitmap.device(), nullptr));
    const Box ink = bitmap.ink();
    ASSERT_GT(ink.width, 0);
    EXPECT_GE(ink.x, bounds.x);
    EXPECT_GE(ink.y, bounds.y);
    // Smoothed glyph edges may reach one pixel past the measured extent.
    EXPECT_LE(ink.x + ink.width, bounds.x + bounds.width + 1);
    EXPECT_LE(ink.y + ink.height, bounds.y + bounds.height + 1);
    EXPECT_GT(ink.width, bounds.width / 2);
}

// The extent stays in unscaled units, while the bounds are the extent times 1 / 2, moved by the
// offset. The offset comes from set_Zoom, whose two numbers turn up as the x and y of the bounds.
TEST_F(TextFieldTest, ScaleAndOffsetMoveTheDrawing) {
    auto field = com::make_object<CTextField>();
    field->lay_Out(1000);
    field->set_Scale(1, 2);
    field->set_Zoom(100, 10);
    const Box box = extent_Of(*field);
    Box bounds{};
    field->get_Bounds(&bounds);
    EXPECT_EQ(test::box_Of(bounds),
              test::box_Of(Box{100, 10, MulDiv(box.width, 1, 2), MulDiv(box.height, 1, 2)}));
    com::ComPtr<IUnknown> hit;
    // Hits are judged by the moved bounds, whose left edge belongs to the field: x = 100 hits and
    // x = 99 misses.
    EXPECT_EQ(field->hit_Test(POINT{100, 10}, nullptr, 0, IID_PPV_ARGS(&hit)), S_OK);
    EXPECT_EQ(field->hit_Test(POINT{99, 10}, nullptr, 0, IID_PPV_ARGS(&hit)), E_FAIL);
}

// A device of the core library under another class id, counting the texts it makes.
class CCountingDevice final : public com::ComObject<ICanvasDevice, IClassInfo> {
public:
    // Keeps a reference to the inner device and a copy of the id. Two wrappers around one device
    // thus differ in nothing but their id and their count.
    CCountingDevice(ICanvasDevice* inner, GUID classId) : inner_(inner), classId_(classId) {}
    HRESULT get_Quality() override { return inner_->get_Quality(); }
    ICanvas* get_Canvas() override { return inner_->get_Canvas(); }
    HRESULT draw_Picture(IUnknown* o, const CanvasRect* r) override { return inner_->draw_Picture(o, r); }
    HRESULT draw_Object(IUnknown* o, const CanvasRect* r) override { return inner_->draw_Object(o, r); }
    HRESULT fill_Rect(COLORREF c, const CanvasRect* r) override { return inner_->fill_Rect(c, r); }
    HRESULT draw_Frame(const CanvasRect* r) override { return inner_->draw_Frame(r); }
    ITiledImage* new_Image() override { return inner_->new_Image(); }
    // The one call that does more than pass on: a field asks for a new text when it makes its
    // renderer, so the count shows how often that happened.
    IStyledText* new_Text() override {
        ++texts;
        return inner_->new_Text();
    }
    HRESULT draw_Image(IUnknown* o, const CanvasRect* r) override { return inner_->draw_Image(o, r); }
    const char16_t* get_ClassName() override { return u"CountingDevice"; }
    // Points into this object, so the id can be read only while the device is alive.
    const GUID* get_ClassId() override { return &classId_; }
    int texts = 0;

private:
    com::ComPtr<ICanvasDevice> inner_;
    GUID classId_;
};

// The field keeps its renderer as long as the class id of the device stays the same. It holds just
// one: going back from the second device to the first makes a new one, and the first count rises
// to 2.
TEST_F(TextFieldTest, MakesItsRendererAgainOnADeviceOfAnotherClass) {
    test::DeviceBitmap bitmap(300, 100);
    auto first = com::make_object<CCountingDevice>(bitmap.device(),
                                                   com::make_guid("11111111-0000-0000-0000-000000000001"));
    auto second = com::make_object<CCountingDevice>(bitmap.device(),
                                                    com::make_guid("11111111-0000-0000-0000-000000000002"));
    auto field = com::make_object<CTextField>();
    field->lay_Out(1000);
    EXPECT_TRUE(field->draw_Into(first.Get(), nullptr));
    EXPECT_TRUE(field->draw_Into(first.Get(), nullptr));
    EXPECT_EQ(first->texts, 1);
    EXPECT_TRUE(field->draw_Into(second.Get(), nullptr));
    EXPECT_EQ(second->texts, 1);
    EXPECT_TRUE(field->draw_Into(first.Get(), nullptr));
    EXPECT_EQ(first->texts, 2);
    EXPECT_FALSE(field->draw_Into(nullptr, nullptr));
}

// Values go through the dialog into the field, from there into the store and then into a second
// field. Saving after Configure shows that an OK takes effect at once.
TEST_F(TextFieldTest, KeepsItsSettingsAndLoadsTheProductNameForAMissingText) {
    auto field = com::make_object<CTextField>();
    const test::ScopedObjectDialogs dialog({.text_Field = [](TextFieldValues& values, IUnknown*, HWND) {
        // The dialog gets the size turned back into percent: 205 × 100 / 4096 is about 5.005,
        // shown as 5.
        EXPECT_EQ(values.percent, 5u);
        values.text = u"Stammbaum";
        values.fontFace = u"DejaVu Sans";
        values.percent = 12;
        values.orientation = 45;
        values.fontColor = 0x0000FF;
        values.shadow = 7;
        return 1;
    }});
    EXPECT_TRUE(field->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(field->get_FontSize(), MulDiv(12, 4096, 100));
    auto store = file_Store("text.ini");
    ASSERT_TRUE(field->save_Settings(store.Get()));

    auto loaded = com::make_object<CTextField>();
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->get_Text(), u"Stammbaum");
    EXPECT_EQ(loaded->get_FontFace(), u"DejaVu Sans");
    EXPECT_EQ(loaded->get_FontSize(), MulDiv(12, 4096, 100));
    EXPECT_EQ(loaded->get_FontOrientation(), 45);
    EXPECT_EQ(loaded->get_FontColor(), 0x0000FFu);

    auto missing = com::make_object<CTextField>();
    // Nothing has been written to this store. The missing text is replaced by string 4096 of the
    // module, not by the text of a new field, while font and size keep their defaults. The
    // temporary store lives until load_Settings has returned.
    ASSERT_TRUE(missing->load_Settings(file_Store("empty.ini").Get()));
    EXPECT_EQ(missing->get_Text(), std::u16string(load_String(4096)));
    EXPECT_EQ(missing->get_FontFace(), u"Arial");
    EXPECT_EQ(missing->get_FontSize(), 205);
}

TEST_F(TextFieldTest, ListsSeeItAsAPictureOfItsSize) {
    auto field = com::make_object<CTextField>();
    field->lay_Out(1000);
    com::ComPtr<IDisplayImage> picture;
    // The same call answers for the picture interface and for the field's own IDrawable. The
    // picture reports the laid out extent as its size, so the field needs a unit first.
    ASSERT_EQ(field->query_Object(IID_PPV_ARGS(&picture)), S_OK);
    int width = 0, height = 0;
    ASSERT_EQ(picture->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, extent_Of(*field).width);
    EXPECT_EQ(height, extent_Of(*field).height);
    com::ComPtr<IDrawable> self;
    EXPECT_EQ(field->query_Object(IID_PPV_ARGS(&self)), S_OK);
}

// The dialog changes the text and then answers 2, IDCANCEL. The true from Configure therefore says
// nothing about whether anything was changed.
TEST_F(TextFieldTest, ConfigureAnswersTrueAlsoWhenCancelled) {
    auto field = com::make_object<CTextField>();
    const test::ScopedObjectDialogs dialog({.text_Field = [](TextFieldValues& values, IUnknown*, HWND) {
        values.text = u"nicht genommen";
        return 2;
    }});
    EXPECT_TRUE(field->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(field->get_Text(), u"Beispiel");
}

}  // namespace
}  // namespace node
