// The standard pane: its list of objects, background and layout, its rectangle with borders, moving,
// drawing with a shadow, and its settings through a store.
#include <gtest/gtest.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavNode/layouts/CSeqLayout.h"
#include "TavNode/module/ParentMap.h"
#include "TavNode/pane/CPanePicture.h"
#include "TavNode/pane/CStdPane.h"
#include "TavNode/tests/core_fixtures.h"
#include "model/ICanvasDevice.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectSequence.h"
#include "platform/com/IObjectInfo.h"
#include "platform/text/text.h"

namespace {

using com::ComPtr;
using namespace nodetest;

IUnknown* unknown_Of(FakeBox* box) {
    return static_cast<IDrawable*>(box);
}

// Records the fills of a pane's shadow.
class FillRecorder final : public com::ComObject<ICanvasDevice> {
public:
    HRESULT get_Quality() override { return S_OK; }
    ICanvas* get_Canvas() override { return nullptr; }
    HRESULT draw_Picture(IUnknown*, const CanvasRect*) override { return S_OK; }
    HRESULT draw_Object(IUnknown*, const CanvasRect*) override { return S_OK; }
    HRESULT fill_Rect(COLORREF color, const CanvasRect* rect) override {
        // Copies the rectangle, since the pointer is only sure to be valid during the call. Both
        // vectors grow together, so equal indices belong to the same fill.
        fills.push_back(*rect);
        colors.push_back(color);
        return S_OK;
    }
    HRESULT draw_Frame(const CanvasRect*) override { return S_OK; }
    ITiledImage* new_Image() override { return nullptr; }
    IStyledText* new_Text() override { return nullptr; }
    HRESULT draw_Image(IUnknown*, const CanvasRect*) override { return S_OK; }

    std::vector<Box> fills;
    std::vector<COLORREF> colors;
};

std::vector<IUnknown*> objects_Of(node::CStdPane& pane) {
    std::vector<IUnknown*> objects;
    for (int i = 0; i < pane.get_Count(); ++i) {
        ComPtr<IDrawable> object;
        // get_Object hands over a reference, which Attach takes so that it is released at the end
        // of each pass. The collected pointers own nothing and serve only for comparison while
        // something else keeps the objects alive.
        object.Attach(pane.get_Object(i));
        objects.push_back(object.Get());
    }
    return objects;
}

TEST(StdPane, AnEmptyPaneIsItsBorderAndFailsToLayOut) {
    auto pane = com::make_object<node::CStdPane>();
    // The call fails for want of objects but still works out the border from the unit: 3 percent
    // of 1000 is 30 on each side, which gives the 60 x 60 rectangle around the origin.
    EXPECT_EQ(pane->lay_Out(1000), E_FAIL);
    Box rect{};
    ASSERT_EQ(pane->get_Extent(&rect), S_OK);
    EXPECT_EQ(rect, (Box{-30, -30, 60, 60}));
    // Scale 1/1 without offset maps the rectangle onto itself.
    Box mapped{};
    pane->get_Bounds(&mapped);
    EXPECT_EQ(mapped, rect);
}

TEST(StdPane, LaysOutWithItsLayoutAndAddsTheBorder) {
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{100, 50}, {60, 30}});
    for (const auto& box : boxes)
        ASSERT_TRUE(pane->add_Object(unknown_Of(box.Get()), 0));
    ComPtr<ILayout> column;
    ASSERT_EQ(node::create_SeqLayout(&column, 42), S_OK);
    pane->set_Layout(column.Get());
    ASSERT_EQ(pane->lay_Out(4096), S_OK);
    // The pane passes its unit on to the objects before it arranges them.
    EXPECT_EQ(boxes[0]->unit, 4096);
    // The second box is centred at x = (100 - 60) / 2 = 20 and starts at y = 50 + 82 = 132, so the
    // content measures 100 x 162.
    EXPECT_EQ(rects_Of(boxes), (std::vector<Box>{{0, 0, 100, 50}, {20, 132, 60, 30}}));
    Box rect{};
    pane->get_Extent(&rect);
    // 3 percent of 4096 rounds to a border of 123. It grows outwards from the content, so the
    // corner becomes negative and the objects keep their places.
    EXPECT_EQ(rect, (Box{-123, -123, 100 + 246, 162 + 246}));

    // Moving the pane moves its objects by the same distance.
    ASSERT_EQ(pane->move_To(POINT{0, 0}), S_OK);
    // The pane went from (-123, -123) to the origin, so both coordinates gain 123: 20 + 123 = 143
    // and 132 + 123 = 255.
    EXPECT_EQ(boxes[1]->rect(), (Box{143, 255, 60, 30}));
    pane->get_Extent(&rect);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);

    pane->set_Scale(1, 2);
    // Despite its name, the call sets an offset that is added after scaling: x = 0 / 2 + 5 and y =
    // 0 / 2 + 6, while the size 346 x 408 halves to 173 x 204.
    pane->set_Zoom(5, 6);
    Box mapped{};
    pane->get_Bounds(&mapped);
    EXPECT_EQ(mapped, (Box{5, 6, 173, 204}));
    // The scale goes down to the objects too, so that they map their own rectangles by the same
    // measure.
    EXPECT_EQ(boxes[0]->denominator, 2);
}

TEST(StdPane, BackgroundsAreNeverObjects) {
    auto pane = com::make_object<node::CStdPane>();
    auto background = com::make_object<FakeBackground>();
    auto other = com::make_object<FakeBackground>();
    // A background offered as an object is refused and the count stays 0; set_Background is its
    // way into the pane.
    EXPECT_FALSE(pane->add_Object(static_cast<IBackground*>(background.Get()), 0));
    EXPECT_EQ(pane->get_Count(), 0);

    ASSERT_TRUE(pane->set_Background(background.Get()));
    EXPECT_EQ(background->owner, static_cast<IGeometry*>(pane.Get()));
    // Setting the same background again changes nothing.
    EXPECT_TRUE(pane->set_Background(background.Get()));
    // Guards the order of steps when old and new are the same object: setting the owner first and
    // then clearing it on the old background would leave null here.
    EXPECT_NE(background->owner, nullptr);
    // Removing any background removes the pane's own.
    EXPECT_TRUE(pane->remove_Object(static_cast<IBackground*>(other.Get())));
    // The argument was a different background, yet the pane's own was detached and lost its owner.
    EXPECT_EQ(background->owner, nullptr);
    ComPtr<IBackground> now;
    now.Attach(pane->get_Background());
    EXPECT_EQ(now, nullptr);
}

TEST(StdPane, ItsPropertiesWalkTheObjectsThatDescribeThemselves) {
    auto pane = com::make_object<node::CStdPane>();
    auto first = com::make_object<node::CStdPane>();
    auto second = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{1, 1}});
    pane->add_Object(static_cast<IPane*>(first.Get()), 0);
    // The box goes between the two panes so that list positions and enumerated items differ: the
    // second pane is third in the list but second in the walk.
    pane->add_Object(unknown_Of(boxes[0].Get()), 0);
    pane->add_Object(static_cast<IPane*>(second.Get()), 0);
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(pane->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    ComPtr<IUnknown> properties;
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(properties.As(&sequence), S_OK);
    LONG count = 0;
    EXPECT_EQ(sequence->get_Count(&count), S_OK);
    // The count includes the box although it cannot be handed out. get_Item goes by list position
    // from 1, so 2 is the box and 4 lies past the end; a caller has to expect E_NOINTERFACE in the
    // middle of the range.
    EXPECT_EQ(count, 3);
    ComPtr<IObjectInfo> item;
    EXPECT_EQ(sequence->get_Item(2, &item), E_NOINTERFACE) << "the box has no information face";
    EXPECT_EQ(sequence->get_Item(4, &item), E_FAIL);

    // The enumerator hands out the two panes, in order; a clone keeps its place, Reset starts again.
    ComPtr<IEnumObjectInfo> walk;
    ASSERT_EQ(sequence->get_Enum(&walk), S_OK);
    IObjectInfo* items[3] = {};
    ULONG fetched = 0;
    ASSERT_EQ(walk->Next(1, items, &fetched), S_OK);
    ComPtr<IObjectInfo> taken;
    // Next gives counted references in a plain array, so each fetched item is attached to a
    // ComPtr, which also releases the one taken before.
    taken.Attach(items[0]);
    ComPtr<IPane> asPane;
    ASSERT_EQ(taken.As(&asPane), S_OK);
    EXPECT_EQ(asPane.Get(), static_cast<IPane*>(first.Get()));
    ComPtr<IEnumObjectInfo> copy;
    ASSERT_EQ(walk->Clone(&copy), S_OK);
    // Asks for three when only one is left: the result is S_FALSE, fetched is 1, and only the
    // first slot may be read.
    EXPECT_EQ(walk->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    taken.Attach(items[0]);
    ASSERT_EQ(taken.As(&asPane), S_OK);
    EXPECT_EQ(asPane.Get(), static_cast<IPane*>(second.Get()));
    // Skipping too far stops at the end and answers S_FALSE, so the Next that follows fetches
    // nothing until Reset.
    EXPECT_EQ(copy->Skip(5), S_FALSE);
    EXPECT_EQ(copy->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(copy->Reset(), S_OK);
    EXPECT_EQ(copy->Next(1, items, &fetched), S_OK);
    taken.Attach(items[0]);
}

TEST(StdPane, KeepsItsListAndTheParentsOfItsObjects) {
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{1, 1}, {2, 2}, {3, 3}});
    IUnknown* a = unknown_Of(boxes[0].Get());
    IUnknown* b = unknown_Of(boxes[1].Get());
    IUnknown* c = unknown_Of(boxes[2].Get());
    pane->add_Object(a, 0);
    pane->add_Object(b, 0);
    // The same object may stand in the list more than once, and each entry counts.
    pane->add_Object(a, 0);
    EXPECT_EQ(pane->get_Count(), 3);
    ComPtr<IUnknown> parent;
    ASSERT_EQ(boxes[0]->get_Parent(&parent), S_OK);
    // The parent is recorded as the pane's IPane face, so the pane has to be cast to that base for
    // the comparison.
    EXPECT_EQ(parent.Get(), static_cast<IPane*>(pane.Get()));

    // Both entries of an object added twice go, and so does its parent.
    EXPECT_TRUE(pane->remove_Object(a));
    EXPECT_EQ(objects_Of(*pane), (std::vector<IUnknown*>{b}));
    // With both entries gone the box has no parent, which it reports as E_INVALIDARG rather than
    // as success with a null pointer.
    EXPECT_EQ(boxes[0]->get_Parent(&parent), E_INVALIDARG);

    // The first argument is the place and the second the object to insert ahead of it, so c lands
    // before b.
    EXPECT_TRUE(pane->insert_Object(b, c));
    EXPECT_EQ(objects_Of(*pane), (std::vector<IUnknown*>{c, b}));
    // An object that is not in the list as the place: appended.
    EXPECT_TRUE(pane->insert_Object(a, a));
    EXPECT_EQ(objects_Of(*pane), (std::vector<IUnknown*>{c, b, a}));
    // An object the list does not hold gives false, unlike a foreign background, whose removal
    // succeeds.
    EXPECT_FALSE(pane->remove_Object(static_cast<IDrawable*>(com::make_object<FakeBox>(1, 1).Get())));
}

// The field how selects the move: 0 to the front, 1 to the end, 2 one place towards the front, 3
// one place towards the end. The expected order lists the boxes' original indices, so {2, 0, 1}
// means that the third box now comes first and the other two keep their order behind it.
struct MoveCase {
    int object;
    int how;
    std::vector<int> order;
};

class PaneMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PaneMove, ReordersTheObjects) {
    const MoveCase& m = GetParam();
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{1, 1}, {2, 2}, {3, 3}});
    for (const auto& box : boxes)
        pane->add_Object(unknown_Of(box.Get()), 0);
    // True is expected in each case, even where nothing moves, so the result does not tell whether
    // the order changed.
    EXPECT_TRUE(pane->move_Object(unknown_Of(boxes[static_cast<std::size_t>(m.object)].Get()), m.how));
    std::vector<IUnknown*> expected;
    for (int i : m.order)
        expected.push_back(unknown_Of(boxes[static_cast<std::size_t>(i)].Get()));
    EXPECT_EQ(objects_Of(*pane), expected);
}

INSTANTIATE_TEST_SUITE_P(StdPane, PaneMove,
                         ::testing::Values(MoveCase{2, 0, {2, 0, 1}}, MoveCase{0, 1, {1, 2, 0}},
                                           MoveCase{1, 2, {1, 0, 2}}, MoveCase{1, 3, {0, 2, 1}},
                                           // Already first or last, or an unknown way: nothing moves.
                                           MoveCase{0, 2, {0, 1, 2}}, MoveCase{2, 3, {0, 1, 2}},
                                           MoveCase{1, 9, {0, 1, 2}}));

TEST(StdPane, DrawsBackgroundShadowAndObjects) {
    auto pane = com::make_object<node::CStdPane>();
    auto background = com::make_object<FakeBackground>();
    auto boxes = make_Boxes({{100, 50}});
    pane->add_Object(unknown_Of(boxes[0].Get()), 0);
    pane->set_Background(background.Get());
    // Without a border, and at the scale 1/1, the pane is exactly as large as its box, 100 x 50,
    // and the strips can be read off directly.
    pane->set_Border(0, 0);
    pane->set_Shadow(true, 0x123456);
    pane->lay_Out(1000);
    auto device = com::make_object<FillRecorder>();
    EXPECT_TRUE(pane->draw_Into(device.Get(), nullptr));
    EXPECT_EQ(background->draws, 1);
    EXPECT_EQ(boxes[0]->draws, 1);
    // Strips 10 units wide below and right of the pane.
    EXPECT_EQ(device->fills, (std::vector<Box>{{10, 50, 100, 10}, {100, 10, 10, 50}}));
    // One colour for each strip. The lower strip spans x from 10 to 110 and the right one y from
    // 10 to 60, so they overlap in the square from (100, 50) to (110, 60).
    EXPECT_EQ(device->colors, (std::vector<COLORREF>{0x123456, 0x123456}));
}

TEST(StdPane, SavesItsObjectsInNumberedSections) {
    auto store = create_KeySettings(nullptr, u"Software\\Velmor Morav\\PaneTest");
    ASSERT_TRUE(store);
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{1, 1}, {2, 2}});
    for (const auto& box : boxes)
        pane->add_Object(unknown_Of(box.Get()), 0);
    pane->set_Border(5, 7);
    ASSERT_TRUE(pane->save_Settings(store.Get()));

    int count = 0;
    // The pane writes into a section of its own, with one numbered section inside it for each
    // object. Each push here needs its pop, or load_Settings below would start at the wrong level.
    store->push_Section(u"CStdPane");
    // The default of -1 cannot be mistaken for a stored count, so a missing entry would show.
    EXPECT_TRUE(store->read_Int(u"NumObjects", &count, -1));
    EXPECT_EQ(count, 2);
    for (const char16_t* section : {u"Object000", u"Object001"}) {
        store->push_Section(section);
        GUID clsid{};
        EXPECT_TRUE(store->read_Struct(u"CLSID", &clsid, sizeof clsid)) << text::to_Utf8(section);
        EXPECT_EQ(clsid, kBoxClass);
        store->pop_Section();
    }
    store->pop_Section();

    // The stand-in class is unknown to the manager: loading keeps the values and drops the objects.
    auto loaded = com::make_object<node::CStdPane>();
    // An object whose class cannot be found does not make the load fail: it still returns true,
    // and only the count shows the loss.
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->borderX(), 5);
    EXPECT_EQ(loaded->borderY(), 7);
    EXPECT_EQ(loaded->get_Count(), 0);
}

TEST(StdPane, ReloadsItsLayoutThroughTheManager) {
    auto store = create_KeySettings(nullptr, u"Software\\Velmor Morav\\PaneLayoutTest");
    ASSERT_TRUE(store);
    auto pane = com::make_object<node::CStdPane>();
    ComPtr<ILayout> row;
    // The manager's own prototype has mode 42, so finding a bottom-aligned row after the load
    // shows that the stored settings were applied to the new layout.
    ASSERT_EQ(node::create_SeqLayout(&row, 0x10 | 0xC), S_OK);
    pane->set_Layout(row.Get());
    pane->set_Shadow(true, 0x0000FF);
    auto inner = com::make_object<node::CStdPane>();
    inner->set_Border(9, 9);
    pane->add_Object(static_cast<IPane*>(inner.Get()), 0);
    ASSERT_TRUE(pane->save_Settings(store.Get()));

    auto loaded = com::make_object<node::CStdPane>();
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_TRUE(loaded->has_Shadow());
    EXPECT_EQ(loaded->shadow_Color(), 0x0000FFu);
    auto* layout = dynamic_cast<node::CSeqLayout*>(loaded->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->mode(), 0x10 | 0xC);
    // The nested pane comes back as a copy of the manager's prototype with its own values.
    ASSERT_EQ(loaded->get_Count(), 1);
    ComPtr<IDrawable> object;
    // Attach again, since get_Object returns a reference that the caller owns.
    object.Attach(loaded->get_Object(0));
    ComPtr<IPane> nested;
    ASSERT_EQ(object.As(&nested), S_OK);
    // The border of 9 was set on the inner pane only, so nested panes must save and load their
    // values in their own section.
    EXPECT_EQ(static_cast<node::CStdPane*>(nested.Get())->borderX(), 9);
}

TEST(StdPane, CopiesAreDeep) {
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{4, 4}});
    pane->add_Object(unknown_Of(boxes[0].Get()), 0);
    pane->set_Border(1, 2);
    ComPtr<IPane> copy;
    ASSERT_EQ(pane->clone_Object(IID_IPane, &copy), S_OK);
    ASSERT_EQ(copy->get_Count(), 1);
    ComPtr<IDrawable> object;
    object.Attach(copy->get_Object(0));
    // The copy holds a clone of the box, not a second reference to it, and below a layout of its
    // own. Otherwise laying out or moving one pane would disturb the other.
    EXPECT_NE(object.Get(), static_cast<IDrawable*>(boxes[0].Get()));
    EXPECT_EQ(static_cast<node::CStdPane*>(copy.Get())->borderY(), 2);
    EXPECT_NE(static_cast<node::CStdPane*>(copy.Get())->layout(), pane->layout());
}

TEST(StdPane, ForgetsItselfAsParentWhenItGoes) {
    auto box = com::make_object<FakeBox>(1, 1);
    {
        auto pane = com::make_object<node::CStdPane>();
        // The inner block ends the pane's life while the test still holds the box.
        pane->add_Object(unknown_Of(box.Get()), 0);
    }
    ComPtr<IUnknown> parent;
    // A pane must withdraw itself as parent when it is destroyed. If it did not, the box would go
    // on naming an object that no longer exists.
    EXPECT_EQ(box->get_Parent(&parent), E_INVALIDARG);
}

// A chart's design holder: its root is the tree, which the stand-in gives as a marker.
class FakeHolder final : public com::ComObject<IDesignHolder, IDrawable> {
public:
    HRESULT apply(IDrawable**, IDesigner*) override { return E_NOTIMPL; }
    HRESULT get_Parent(IUnknown**) override { return E_INVALIDARG; }
    // The address is a marker to compare, not an object to call or release. S_FALSE, a success
    // code other than S_OK, lets the test see that the pane passes on the holder's result as well
    // as the pointer.
    HRESULT get_Root(IFamilyTree** out) override {
        *out = reinterpret_cast<IFamilyTree*>(0x7);
        return S_FALSE;
    }
    HRESULT get_Members(IUnknown**) override { return E_FAIL; }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override { return true; }
    HRESULT get_ClassText(const char16_t** text) override {
        *text = u"holder";
        return S_OK;
    }
};

TEST(StdPane, FindsTheDesignHolderAndClassesInNestedPanes) {
    auto outer = com::make_object<node::CStdPane>();
    auto inner = com::make_object<node::CStdPane>();
    auto holder = com::make_object<FakeHolder>();
    auto box = com::make_object<FakeBox>(1, 1);
    outer->add_Object(static_cast<IPane*>(inner.Get()), 0);
    inner->add_Object(static_cast<IDrawable*>(box.Get()), 0);
    // The holder sits one level down and behind a box that is no holder, so the search has to
    // enter the inner pane and go on past the box.
    inner->add_Object(static_cast<IDesignHolder*>(holder.Get()), 0);

    ComPtr<IUnknown> content;
    // find_Content and find_ByClass return counted references, hence Attach here and below.
    content.Attach(outer->find_Content());
    EXPECT_EQ(content.Get(), static_cast<IDesignHolder*>(holder.Get()));
    // A plain pointer, because a ComPtr would try to release the marker.
    IFamilyTree* tree = nullptr;
    EXPECT_EQ(outer->get_Root(&tree), S_FALSE);
    EXPECT_EQ(tree, reinterpret_cast<IFamilyTree*>(0x7));

    ComPtr<IDrawable> found;
    found.Attach(outer->find_ByClass(&kBoxClass));
    EXPECT_EQ(found.Get(), static_cast<IDrawable*>(box.Get()));
    // Attach first drops the box found before. No object in either pane has this class, so the
    // search ends with null.
    found.Attach(outer->find_ByClass(&CLSID_TextField));
    EXPECT_EQ(found, nullptr);

    auto empty = com::make_object<node::CStdPane>();
    // Without a design holder there is no one to ask for the root, so the pane answers E_FAIL.
    EXPECT_EQ(empty->get_Root(&tree), E_FAIL);
}

TEST(StdPane, HitTestsWithinItsRectangleOnly) {
    auto pane = com::make_object<node::CStdPane>();
    auto boxes = make_Boxes({{100, 50}});
    pane->add_Object(unknown_Of(boxes[0].Get()), 0);
    pane->set_Border(0, 0);
    // The rectangle exists only after the layout: with no border it runs from (0, 0) to (100, 50).
    pane->lay_Out(1000);
    ComPtr<IPane> hit;
    // 101 is one unit past the right edge, and a miss must leave the out pointer null.
    EXPECT_EQ(pane->hit_Test(POINT{101, 10}, nullptr, 0, IID_IPane, &hit), E_FAIL);
    EXPECT_EQ(hit, nullptr);
    // The edges belong to the pane; the stand-in box does not hit-test, so the pane answers itself.
    EXPECT_EQ(pane->hit_Test(POINT{100, 50}, nullptr, 0, IID_IPane, &hit), S_OK);
    EXPECT_EQ(hit.Get(), static_cast<IPane*>(pane.Get()));
}

TEST(PanePicture, ShowsTheDrawablesBox) {
    auto box = com::make_object<FakeBox>(30, 20);
    ComPtr<IDisplayImage> picture;
    // The size comes from the rectangle handed in, and its position does not count towards it: 30
    // x 20, not 31 x 22.
    ASSERT_EQ(node::create_PanePicture(&picture, static_cast<IDrawable*>(box.Get()), Box{1, 2, 30, 20}),
              S_OK);
    // S_FALSE is the answer no here. It is still a success code, so callers have to compare the
    // value and not just use SUCCEEDED.
    EXPECT_EQ(picture->is_Empty(), S_FALSE);
    int width = 0, height = 0;
    EXPECT_EQ(picture->get_Dimensions(&width, &height), S_OK);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(picture->release_Image(), S_OK);
    ComPtr<IStringable> text;
    ASSERT_EQ(picture.As(&text), S_OK);
    const char16_t* value = nullptr;
    // The picture offers the text interface but has no string to give, which it reports as a
    // failure.
    EXPECT_EQ(text->get_String(&value), E_FAIL);
}

}  // namespace
