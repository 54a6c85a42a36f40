// N-up pictures: the sheet layout, conversions, transforms, drawing and notifications.
#include <gtest/gtest.h>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/picture_support.h"
#include "platform/com/persist.h"

namespace {

using tavtest::CFakePicture;
using tavtest::RenderCall;

// Drives an N-up picture over a fake content picture and checks the numbers that come out: sheet
// sizes, converted points, the Render calls the content receives and the notifications sent. NUp
// sets up one case by creating the object, taking its picture face, then setting the content and
// the grid. The tests change grid and gap through nup and measure or draw through picture, two
// faces of one object. Because the content logs its Render calls, a null device context is enough
// where only geometry matters.
struct NUp {
    ComPtr<CFakePicture> content;
    ComPtr<INUpPicture> nup;
    ComPtr<IResettablePicture> picture;

    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    NUp(LONG width, LONG height, LONG columns = 1, LONG rows = 1) {
        content = com::make_object<CFakePicture>(width, height);
        EXPECT_EQ(CreateNUpPicture(&nup, nullptr), S_OK);
        EXPECT_EQ(nup->get_Picture(&picture), S_OK);
        EXPECT_EQ(picture->reset_Picture(content.Get()), S_OK);
        EXPECT_EQ(nup->set_Grid(columns, rows), S_OK);
    }
    SIZE sheet() const {
        SIZE s{};
        picture->get_Width(&s.cx);
        picture->get_Height(&s.cy);
        return s;
    }
};

TEST(PictureNUp, SheetSizeFollowsContentGridAndGaps) {
    struct Case {
        LONG width, height, columns, rows, gapX, gapY, sheetWidth, sheetHeight;
    };
    // The figures follow from dividing the content by d, the larger of columns and rows, and
    // adding a gap between neighbours only. For 900 x 600 in 3 x 1, each copy is 300 x 200, so the
    // sheet is 3 * 300 + 2 * 100 = 1100 wide and 200 high.
    const Case cases[] = {
        {1000, 500, 2, 1, 800, 800, 1800, 250},    // d = 2: copies 1000 x 250 plus one gap across
        {1000, 500, 1, 1, 800, 800, 1000, 500},    // one copy, no gap
        {1000, 1000, 2, 2, 800, 800, 1800, 1800},  // copies at half size, one gap each way
        {900, 600, 3, 1, 100, 0, 1100, 200},       // d = 3
        {2000, 1000, 1, 2, 0, 500, 1000, 1500},    // stacked: copies 1000 x 1000, one vertical gap
    };
    for (const Case& c : cases) {
        NUp n(c.width, c.height, c.columns, c.rows);
        const SIZE gap{c.gapX, c.gapY};
        ASSERT_EQ(n.nup->set_Gap(&gap), S_OK);
        const SIZE s = n.sheet();
        EXPECT_EQ(s.cx, c.sheetWidth) << c.width << "x" << c.height << " in " << c.columns << "x" << c.rows;
        EXPECT_EQ(s.cy, c.sheetHeight) << c.width << "x" << c.height << " in " << c.columns << "x" << c.rows;
    }
}

TEST(PictureNUp, DefaultsAndGridChecks) {
    NUp n(1000, 500);
    LONG columns = 0, rows = 0;
    EXPECT_EQ(n.nup->get_Grid(&columns, &rows), S_OK);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 1);
    SIZE gap{};
    EXPECT_EQ(n.nup->get_Gap(&gap), S_OK);
    EXPECT_EQ(gap.cx, 800);
    EXPECT_EQ(gap.cy, 800);
    // A grid other than the default 1 x 1 is set first, so a refused call that reset the grid
    // would show up below.
    ASSERT_EQ(n.nup->set_Grid(2, 1), S_OK);
    for (auto [c, r] : {std::pair{2, 0}, {0, 1}, {-1, 2}}) {
        EXPECT_EQ(n.nup->set_Grid(c, r), E_INVALIDARG) << c << "x" << r;
        n.nup->get_Grid(&columns, &rows);
        EXPECT_EQ(columns, 2);
        EXPECT_EQ(rows, 1);
    }
    EXPECT_EQ(n.sheet().cx, 1800);
}

TEST(PictureNUp, AnswersBothFacesAndConnectionPoints) {
    NUp n(100, 100);
    EXPECT_TRUE(com::is_SameObject(n.nup.Get(), n.picture.Get()));
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(n.nup->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IPersistFile> none;
    EXPECT_EQ(n.nup->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
}

TEST(PictureNUp, ConvertsBetweenPageAndSheet) {
    NUp n(1000, 500, 2, 1);
    // The point lies in the first copy, so the 800 gap does not enter the result.
    POINT page{500, 250}, sheet{};
    ASSERT_EQ(n.nup->page_ToSheet(&sheet, &page), S_OK);
    EXPECT_EQ(sheet.x, 250);  // 500 * (1000 / 2) / 1000
    EXPECT_EQ(sheet.y, 125);  // 250 * 250 / 500
    POINT back{};
    ASSERT_EQ(n.nup->sheet_ToPage(&back, &sheet), S_OK);
    EXPECT_EQ(back.x, 500);
    EXPECT_EQ(back.y, 250);
}

TEST(PictureNUp, SingleTransformScalesByTheCopySize) {
    NUp n(1000, 500, 2, 1);
    XFORM t{};
    ASSERT_EQ(n.picture->get_SingleTransform(&t), S_OK);
    EXPECT_FLOAT_EQ(t.eM11, 0.5f);   // 1000 / (1000 * 2)
    EXPECT_FLOAT_EQ(t.eM22, 0.5f);   // 250 / (500 * 1)
    EXPECT_FLOAT_EQ(t.eDx, 800.0f);  // one gap across
    EXPECT_FLOAT_EQ(t.eDy, 0.0f);
}

TEST(PictureNUp, WholeSheetDrawsEveryCopyIntoItsCell) {
    NUp n(1000, 1000, 2, 2);
    const SIZE gap{200, 200};
    ASSERT_EQ(n.nup->set_Gap(&gap), S_OK);
    // Sheet 1200 x 1200: copies of 500 x 500 at 0 and 700. Drawn 1:10 into 120 x 120 pixels.
    ASSERT_EQ(n.sheet().cx, 1200);
    tavtest::ImageDc img(130, 130);
    // The source rectangle starts at the sheet's full height and has a negative height, because
    // picture coordinates run upwards while device pixels run downwards. The second copy starts at
    // 500 + 200 = 700, which is pixel 70.
    ASSERT_EQ(n.picture->Render(img.dc, 0, 0, 120, 120, 0, 1200, 1200, -1200, nullptr), S_OK);
    const std::vector<RenderCall> expected = {{0, 0, 50, 50, 0, 1000, 1000, -1000},
                                              {70, 0, 50, 50, 0, 1000, 1000, -1000},
                                              {0, 70, 50, 50, 0, 1000, 1000, -1000},
                                              {70, 70, 50, 50, 0, 1000, 1000, -1000}};
    EXPECT_EQ(n.content->calls, expected);
    // The gaps stay empty.
    EXPECT_EQ(img.pixel(60, 20), RGB(255, 255, 255));
    EXPECT_EQ(img.pixel(20, 60), RGB(255, 255, 255));
    EXPECT_EQ(img.pixel(100, 100), RGB(200, 0, 0));
}

TEST(PictureNUp, PartOfTheSheetDrawsOnlyTheCopiesItReaches) {
    NUp n(1000, 1000, 2, 1);
    // Sheet 1800 x 500; the right half (x 900 to 1800, the whole height) reaches only the second copy.
    ASSERT_EQ(n.sheet().cx, 1800);
    // The second copy starts at 500 + 800 = 1300, which is 400 into the requested part and so
    // pixel 40 at 1:10.
    n.picture->Render(nullptr, 0, 0, 90, 50, 900, 500, 900, -500, nullptr);
    ASSERT_EQ(n.content->calls.size(), 1u);
    EXPECT_EQ(n.content->calls[0], (RenderCall{40, 0, 50, 50, 0, 1000, 1000, -1000}));
    // A part across the first copy's right half and the gap draws that half of the content.
    n.content->calls.clear();
    // The part covers x 250 to 750 and the first copy ends at 500, so 250 units or 25 pixels are
    // drawn. Copies are half size, so those units are 500 to 1000 in the content.
    n.picture->Render(nullptr, 0, 0, 50, 50, 250, 500, 500, -500, nullptr);
    ASSERT_EQ(n.content->calls.size(), 1u);
    EXPECT_EQ(n.content->calls[0], (RenderCall{0, 0, 25, 50, 500, 1000, 500, -1000}));
}

TEST(PictureNUp, GridAndGapChangesAreAnnounced) {
    tavtest::CChangeCounter listener;
    NUp n(1000, 500);
    // Advised only after NUp has set its content and grid, so the setup calls are not counted.
    ASSERT_TRUE(listener.advise(n.nup.Get()));
    const SIZE gap{10, 10};
    n.nup->set_Grid(3, 2);
    n.nup->set_Gap(&gap);
    n.nup->set_Grid(0, 2);                      // refused: no notification
    n.picture->reset_Picture(n.content.Get());  // no notification
    EXPECT_EQ(listener.changes, (std::vector<DISPID>{DISPID_PICTURE, DISPID_PICTURE}));
}

}  // namespace
