// Stacked pictures: sizes, drawing order, the list and its enumerator, and change notifications.
#include <gtest/gtest.h>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/picture_support.h"
#include "streams/streams.h"

namespace {

using tavtest::CFakePicture;

using tavtest::size_Of;

// Checks a stack of pictures that is measured and drawn as one picture: its size, drawing order,
// list and enumerator, and the notifications it sends or passes on. Each test starts with a new
// empty stack and adds fake pictures, whose logged calls show what the stack drew. The listener
// hears nothing until a test advises it, so a test chooses which changes are counted by where it
// places that call.
class PictureStacked : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateStackedPictures(&stack), S_OK); }
    tavtest::CChangeCounter listener;
    ComPtr<IStackedPictures> stack;
};

TEST_F(PictureStacked, ReportsTheLargestSizeAndTellsListenersOfEveryChange) {
    ASSERT_TRUE(listener.advise(stack.Get()));
    auto tall = com::make_object<CFakePicture>(100, 200);
    auto wide = com::make_object<CFakePicture>(300, 50);
    // size_Of starts from -1, so 0 shows that an empty stack does answer with a size.
    EXPECT_EQ(size_Of(stack.Get()).cx, 0);
    ASSERT_EQ(stack->add_Picture(tall.Get()), S_OK);
    ASSERT_EQ(stack->add_Picture(wide.Get()), S_OK);
    // Each axis takes its own maximum: 300 comes from the wide picture and 200 from the tall one,
    // so the result matches neither.
    EXPECT_EQ(size_Of(stack.Get()).cx, 300);
    EXPECT_EQ(size_Of(stack.Get()).cy, 200);
    ASSERT_EQ(stack->remove_Picture(wide.Get()), S_OK);
    EXPECT_EQ(size_Of(stack.Get()).cx, 100);
    EXPECT_EQ(size_Of(stack.Get()).cy, 200);
    EXPECT_EQ(listener.changes, std::vector<DISPID>(3, DISPID_PICTURE));
    // Removing what is not there changes nothing and tells nobody.
    ASSERT_EQ(stack->remove_Picture(wide.Get()), S_OK);
    EXPECT_EQ(listener.changes.size(), 3u);
}

TEST_F(PictureStacked, DrawsEveryEntryInOrderAndStopsAtTheFirstFailure) {
    auto a = com::make_object<CFakePicture>(10, 10);
    auto b = com::make_object<CFakePicture>(10, 10);
    EXPECT_EQ(stack->Render(nullptr, 0, 0, 10, 10, 0, 10, 10, -10, nullptr), S_OK);  // empty
    stack->add_Picture(a.Get());
    stack->add_Picture(b.Get());
    stack->add_Picture(a.Get());  // the same picture twice is drawn twice
    EXPECT_EQ(stack->Render(nullptr, 1, 2, 3, 4, 0, 10, 10, -10, nullptr), S_OK);
    EXPECT_EQ(a->calls.size(), 2u);
    EXPECT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(b->calls[0], (tavtest::RenderCall{1, 2, 3, 4, 0, 10, 10, -10}));
    b->renderResult = E_ACCESSDENIED;
    EXPECT_EQ(stack->Render(nullptr, 1, 2, 3, 4, 0, 10, 10, -10, nullptr), E_ACCESSDENIED);
    // Two calls from the first drawing plus one from this one, made before b failed.
    EXPECT_EQ(a->calls.size(), 3u);  // the second entry of a is not reached
    // Removing a once removes both of its entries.
    ASSERT_EQ(stack->remove_Picture(a.Get()), S_OK);
    ComPtr<IPictureList> list;
    ASSERT_EQ(stack->get_Pictures(&list), S_OK);
    int count = 0;
    list->get_Count(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(PictureStacked, AnswersItsFacesAndRefusesWhatIsNoPicture) {
    ComPtr<IPicture> picture;
    ASSERT_EQ(stack->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    EXPECT_TRUE(com::is_SameObject(picture.Get(), stack.Get()));
    SHORT type = 0;
    DWORD attributes = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, 3u);
    // The type says enhanced metafile, yet there is no handle to fetch, so callers have to draw
    // the stack through Render.
    OLE_HANDLE handle = 0;
    EXPECT_EQ(picture->get_Handle(&handle), E_NOTIMPL);
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(stack->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IPictureList> list;
    ASSERT_EQ(stack->get_Pictures(&list), S_OK);
    // The list is a valid COM object but no picture; it gets the same error as null.
    EXPECT_EQ(stack->add_Picture(list.Get()), E_INVALIDARG);
    EXPECT_EQ(stack->add_Picture(nullptr), E_INVALIDARG);
}

TEST_F(PictureStacked, ListGivesItemsFromOneAndEnumerates) {
    auto a = com::make_object<CFakePicture>(10, 10);
    auto b = com::make_object<CFakePicture>(20, 20);
    stack->add_Picture(a.Get());
    stack->add_Picture(b.Get());
    ComPtr<IPictureList> list;
    ASSERT_EQ(stack->get_Pictures(&list), S_OK);
    // Valid positions are 1 to 2 here, so these are the value before the first, the one after the
    // last, and a negative one.
    for (int bad : {0, 3, -1}) {
        ComPtr<IPicture> item;
        EXPECT_EQ(list->get_Item(bad, &item), E_FAIL) << bad;
        EXPECT_EQ(item, nullptr);
    }
    ComPtr<IPicture> second;
    ASSERT_EQ(list->get_Item(2, &second), S_OK);
    EXPECT_EQ(second.Get(), static_cast<IPicture*>(b.Get()));
    // The list answers the system's object-list id, and IEnumPictures with a new enumerator.
    ComPtr<IUnknown> asObjectList;
    EXPECT_EQ(list->QueryInterface(IID_IObjectList, &asObjectList), S_OK);
    ComPtr<IEnumPictures> e;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&e)), S_OK);
    IPicture* items[3] = {};
    ULONG fetched = 0;
    // Asking for three of two entries still delivers both; S_FALSE only says that fewer came than
    // were asked for.
    EXPECT_EQ(e->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[0], static_cast<IPicture*>(a.Get()));
    EXPECT_EQ(items[1], static_cast<IPicture*>(b.Get()));
    // Next hands out a reference with each raw pointer, so the caller has to release them.
    items[0]->Release();
    items[1]->Release();
    // Back to the start, so that Skip(3) runs past the two entries and reports it with S_FALSE.
    e->Reset();
    EXPECT_EQ(e->Skip(3), S_FALSE);
    // The enumerator leads back to the list it came from.
    ComPtr<IUnknown> listIdentity, enumIdentity;
    list->QueryInterface(IID_PPV_ARGS(&listIdentity));
    EXPECT_EQ(e->QueryInterface(IID_PPV_ARGS(&enumIdentity)), S_OK);
    EXPECT_EQ(enumIdentity.Get(), listIdentity.Get());
    // The list keeps the stack alive.
    stack = nullptr;
    int count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(PictureStacked, PassesOnTheChangesOfItsPictures) {
    ComPtr<INUpPicture> layer;
    ASSERT_EQ(CreateNUpPicture(&layer, nullptr), S_OK);
    ComPtr<IResettablePicture> layerPicture;
    layer->get_Picture(&layerPicture);
    auto content = com::make_object<CFakePicture>(1000, 500);
    layerPicture->reset_Picture(content.Get());
    ASSERT_EQ(stack->add_Picture(layer.Get()), S_OK);
    // Advised after the layer was added, so the notification for the addition is not among those
    // counted below.
    ASSERT_TRUE(listener.advise(stack.Get()));
    // Measuring once before the grid changes matters: a stack that kept this width would still
    // answer 1000 afterwards.
    EXPECT_EQ(size_Of(stack.Get()).cx, 1000);
    // The layer grows to 1800 x 250 and says so; the stack measures again and passes the change on.
    ASSERT_EQ(layer->set_Grid(2, 1), S_OK);
    // Two copies of 500 plus the default gap of 800.
    EXPECT_EQ(size_Of(stack.Get()).cx, 1800);
    EXPECT_EQ(listener.changes, std::vector<DISPID>{DISPID_PICTURE});
    // A removed layer is no longer heard.
    stack->remove_Picture(layer.Get());
    // The removal itself notifies, so the log is emptied before the layer changes again.
    listener.changes.clear();
    layer->set_Grid(1, 1);
    EXPECT_TRUE(listener.changes.empty());
}

}  // namespace
