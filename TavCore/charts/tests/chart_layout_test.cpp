// The composer registry (kinds, orientations, turns, rotations), the box layouters in every orientation,
// node searches and the node lists of paths.
#include <gtest/gtest.h>

#include <memory>

#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/nodes/CLayouter.h"
#include "TavCore/charts/nodes/CPathNodes.h"

namespace TavGraph {
namespace {

TEST(ChartComposers, RegistryKindsOrientationsAndTurns) {
    EXPECT_EQ(get_Composer(8, 0), nullptr);
    EXPECT_EQ(get_Composer(-1, 1), nullptr);
    struct Case {
        int index, setA, orientation, turn;
    } cases[] = {{0, 1, 0, 0}, {1, 1, 3, -1}, {4, 1, 0, -1}, {6, 1, 0, 0},
                 {0, 0, 2, 0}, {1, 0, 1, 1},  {5, 0, 1, 0},  {7, 0, 2, 1}};
    for (const auto& c : cases) {
        const CComposer* composer = get_Composer(c.index, c.setA);
        EXPECT_EQ(composer->get_Kind(), c.index);
        EXPECT_EQ(composer->get_Orientation(), c.orientation) << c.index << c.setA;
        EXPECT_EQ(composer->get_Turn(), c.turn) << c.index << c.setA;
        EXPECT_EQ(composer->get_Layouter(1).get_Index(), 1);
        EXPECT_EQ(&composer->get_Layouter(1).owner(), composer);
    }
}

TEST(ChartComposers, RotationsAndMirrors) {
    // A counter-clockwise turn: 0 of A, 1 of A, 0 of B, 1 of B, back to 0 of A.
    const CComposer* c = get_Composer(0, 1);
    const std::pair<int, int> left[] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (const auto& [index, setA] : left) {
        c = &c->get_Rotator().rotate_Left();
        EXPECT_EQ(c, get_Composer(index, setA));
    }
    EXPECT_EQ(&get_Composer(1, 1)->get_Rotator().rotate_Right(), get_Composer(0, 1));
    EXPECT_EQ(&get_Composer(6, 1)->get_Rotator().rotate_Left(), get_Composer(1, 1));
    EXPECT_EQ(&get_Composer(6, 1)->get_Rotator().rotate_Right(), get_Composer(1, 0));
    EXPECT_EQ(&get_Composer(6, 1)->get_Rotator().mirror(), get_Composer(0, 0));
    EXPECT_EQ(&get_Composer(7, 1)->get_Rotator().mirror(), get_Composer(4, 0));
    EXPECT_EQ(&get_Composer(7, 1)->get_Rotator().rotate_Left(), get_Composer(5, 1));
    EXPECT_EQ(&get_Composer(3, 0)->get_Rotator().mirror(), get_Composer(3, 1));
    EXPECT_EQ(&get_Composer(2, 1)->get_Layouter(1).get_Rotations().mirror(),
              &get_Composer(2, 0)->get_Layouter(1));
}

CBoxRecord text_Box(LONG width, LONG height) {
    CBoxRecord box;
    box.textSize = {width, height};
    return box;
}

TEST(ChartLayouters, WithoutPictureBothGiveTextAndMargins) {
    const CMargins m{10, 6, 1, 1, true};
    for (int index : {0, 1}) {
        CBoxRecord box = text_Box(100, 40);
        get_Composer(0, 0)->get_Layouter(index).do_Layout(box, m);
        EXPECT_EQ(box.boxSize.width, 120);
        EXPECT_EQ(box.boxSize.height, 52);
        EXPECT_EQ(box.textPos.x, 10);
        EXPECT_EQ(box.textPos.y, 6);
    }
}

TEST(ChartLayouters, PictureBesideAndAbove) {
    struct Case {
        int layouter;
        int num, den;
        bool right;
        CBoxPoint text, picture;
        CBoxSize pictureSize, box;
    } cases[] = {
        // As tall as the text, keeping the picture's 2:1.
        {0, 1, 1, true, {10, 6}, {120, 6}, {80, 40}, {210, 52}},
        {0, 1, 1, false, {100, 6}, {10, 6}, {80, 40}, {210, 52}},
        // Taller than the text: the text is centred beside it.
        {0, 2, 1, true, {10, 26}, {120, 6}, {160, 80}, {290, 92}},
        {1, 1, 1, true, {10, 6}, {20, 52}, {80, 40}, {120, 98}},
        {1, 1, 1, false, {10, 52}, {20, 6}, {80, 40}, {120, 98}},
        {1, 3, 1, true, {80, 6}, {10, 52}, {240, 120}, {260, 178}},
    };
    for (const auto& c : cases) {
        CBoxRecord box = text_Box(100, 40);
        box.flags = CBoxRecord::kHasPicture;
        box.pictureSize = {200, 100};
        get_Composer(0, 0)->get_Layouter(c.layouter).do_Layout(box, CMargins{10, 6, c.num, c.den, c.right});
        EXPECT_EQ(box.textPos.x, c.text.x) << c.layouter << c.num;
        EXPECT_EQ(box.textPos.y, c.text.y) << c.layouter << c.num;
        EXPECT_EQ(box.picturePos.x, c.picture.x) << c.layouter << c.num;
        EXPECT_EQ(box.picturePos.y, c.picture.y) << c.layouter << c.num;
        EXPECT_EQ(box.pictureSize.width, c.pictureSize.width);
        EXPECT_EQ(box.pictureSize.height, c.pictureSize.height);
        EXPECT_EQ(box.boxSize.width, c.box.width) << c.layouter << c.num;
        EXPECT_EQ(box.boxSize.height, c.box.height) << c.layouter << c.num;
    }
    // A picture without height is no picture.
    CBoxRecord box = text_Box(100, 40);
    box.flags = CBoxRecord::kHasPicture;
    box.pictureSize = {200, 0};
    get_Composer(0, 0)->get_Layouter(0).do_Layout(box, CMargins{10, 6, 1, 1, true});
    EXPECT_EQ(box.boxSize.width, 120);
}

TEST(ChartLayouters, AttachedBoxesInFourOrientations) {
    struct Case {
        int index, setA, layouter;
        CBoxSize attached;
        CBoxPoint at;
        CBoxSize box;
        LONG textX, textY;
    } cases[] = {
        // Orientation 2 (tree, set B): above the box, centred; wider boxes widen the box.
        {0, 0, 0, {61, 10}, {29, -16}, {120, 52}, 10, 6},
        {0, 0, 0, {150, 10}, {0, -16}, {150, 52}, 25, 6},
        // Orientation 0 (tree, set A): below, "RandOben" away with layouter 0, "RandLinks" with layouter 1.
        {0, 1, 0, {60, 10}, {30, 58}, {120, 52}, 10, 6},
        {0, 1, 1, {60, 10}, {30, 62}, {120, 52}, 10, 6},
        // Orientation 1 (set B, turned +1): width and height swap, the box goes to the left; a taller one
        // makes the box taller and moves the text down by half the difference.
        {1, 0, 0, {10, 60}, {-16, 0}, {120, 60}, 10, 10},
        {1, 0, 1, {10, 100}, {-20, 0}, {120, 100}, 10, 30},
        // Orientation 3 (set A, turned -1): to the right.
        {1, 1, 0, {10, 60}, {126, 0}, {120, 60}, 10, 10},
    };
    for (const auto& c : cases) {
        CBoxRecord box = text_Box(100, 40);
        box.flags = CBoxRecord::kHasAttached;
        box.attachedSize = c.index == 1 ? CBoxSize{c.attached.height, c.attached.width} : c.attached;
        get_Composer(c.index, c.setA)->get_Layouter(c.layouter).do_Layout(box, CMargins{10, 6, 1, 1, true});
        EXPECT_EQ(box.attachedSize.width, c.attached.width);
        EXPECT_EQ(box.attachedPos.x, c.at.x) << c.index << c.setA << c.layouter;
        EXPECT_EQ(box.attachedPos.y, c.at.y) << c.index << c.setA << c.layouter;
        EXPECT_EQ(box.boxSize.width, c.box.width) << c.index << c.setA << c.layouter;
        EXPECT_EQ(box.boxSize.height, c.box.height) << c.index << c.setA << c.layouter;
        EXPECT_EQ(box.textPos.x, c.textX);
        EXPECT_EQ(box.textPos.y, c.textY);
    }
}

}  // namespace
}  // namespace TavGraph

namespace TavGraph {
namespace {

// A node without object at a layout rectangle.
std::unique_ptr<CChartNode> box_At(LONG x, LONG y, LONG width, LONG height) {
    auto node = std::make_unique<CChartNode>(static_cast<IPerson*>(nullptr));
    node->layout_Rect() = CanvasRect{x, y, width, height};
    return node;
}

TEST(ChartNodes, SearchesScaleAndShift) {
    auto root = box_At(0, 0, 10, 10);
    root->add_Child(box_At(20, 0, 10, 10));
    root->add_Child(box_At(0, 20, 10, 10));
    root->update_Bounds();
    root->apply_Scale(1, 1);
    EXPECT_EQ(root->count(), 3);
    EXPECT_EQ(root->depth(), 2);
    // A point on the border finds the box.
    EXPECT_EQ(root->node_At(POINT{30, 10}), root->children()[0].get());
    EXPECT_EQ(root->node_At(POINT{15, 15}), nullptr);
    // Equal distances: the node before its children, the earlier child before the later.
    EXPECT_EQ(root->nearest(POINT{15, 5}).first, root.get());
    EXPECT_EQ(root->nearest(POINT{20, 20}).first, root->children()[0].get());
    EXPECT_EQ(root->nearest(POINT{20, 20}).second, 15);
    // A scale after a shift leaves no shift.
    root->shift_By(100, 100);
    EXPECT_EQ(root->drawn_Rect().x, 100);
    root->apply_Scale(2, 1);
    EXPECT_EQ(root->children()[0]->drawn_Rect().x, 40);
    EXPECT_EQ(root->drawn_Rect().x, 0);
}

TEST(ChartPaths, NodeListCountsAndEnumerates) {
    // Any objects serve as nodes and as the owner of the records.
    auto empty = [] {
        return com::make_object<CPathNodeList>(
            nullptr, [](std::size_t) { return nullptr; }, 0);
    };
    auto owner = empty();
    std::vector<com::ComPtr<CPathNodeList>> nodes{empty(), empty(), empty(), empty()};
    const PathNodeAt nodeAt = [&nodes](std::size_t k) -> IUnknown* {
        return static_cast<IPathNodeList*>(nodes[k].Get());
    };
    auto list =
        com::make_object<CPathNodeList>(static_cast<IPathNodeList*>(owner.Get()), nodeAt, nodes.size());
    // The list holds the owner.
    EXPECT_EQ(owner->AddRef(), 3u);
    owner->Release();

    LONG count = 0;
    list->get_Count(&count);
    EXPECT_EQ(count, 4);
    for (LONG index : {0L, 5L, -1L}) {
        com::ComPtr<IUnknown> item;
        EXPECT_EQ(list->get_Item(index, &item), E_FAIL) << index;
        EXPECT_EQ(item, nullptr);
    }
    com::ComPtr<IUnknown> item;
    ASSERT_EQ(list->get_Item(4, &item), S_OK);
    EXPECT_EQ(item.Get(), static_cast<IPathNodeList*>(nodes[3].Get()));

    com::ComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get_Enum(&unknown), S_OK);
    com::ComPtr<IEnumObjects> items;
    ASSERT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&items)), S_OK);
    IUnknown* got[5] = {};
    ULONG fetched = 0;
    EXPECT_EQ(items->Skip(1), S_OK);
    com::ComPtr<IEnumObjects> copy;
    ASSERT_EQ(items->Clone(&copy), S_OK);
    // Five asked, three left: three copied and S_FALSE.
    EXPECT_EQ(items->Next(5, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(got[i], static_cast<IPathNodeList*>(nodes[i + 1].Get()));
        got[i]->Release();
    }
    // The clone goes on from where it was made.
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], static_cast<IPathNodeList*>(nodes[1].Get()));
    got[0]->Release();
    EXPECT_EQ(copy->Skip(3), S_FALSE);
    EXPECT_EQ(copy->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    copy->Reset();
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], static_cast<IPathNodeList*>(nodes[0].Get()));
    got[0]->Release();
}

}  // namespace
}  // namespace TavGraph
