// The layouts' geometry as tables of boxes, the grid's cells and distances, the dialogs' value conversions
// and the settings kept in a store.
#include <gtest/gtest.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavNode/layouts/CGridLayout.h"
#include "TavNode/layouts/CSeqLayout.h"
#include "TavNode/layouts/CStackesLayout.h"
#include "TavNode/manager/DesignDialogs.h"
#include "TavNode/tests/core_fixtures.h"
#include "platform/ui/MessageBox.h"

namespace {

using com::ComPtr;
using namespace nodetest;

struct ArrangeCase {
    const char* name;
    int mode;
    int unit;
    int distance;
    std::vector<std::pair<int, int>> sizes;
    std::vector<Box> expected;
};

class SeqArrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(SeqArrange, PlacesEveryBox) {
    const ArrangeCase& c = GetParam();
    auto layout = com::make_object<node::CSeqLayout>(c.mode, c.distance);
    // The distance counts in 4096ths of the unit, so the unit has to be set before arrange turns
    // it into a gap: at unit 4096, 82 stays 82.
    layout->set_Unit(c.unit);
    std::vector<ComPtr<FakeBox>> boxes;
    for (const auto& [w, h] : c.sizes) {
        boxes.push_back(com::make_object<FakeBox>(w, h));
        // Starts each box away from the origin, so that a layout which leaves boxes alone shows up
        // as (7, 9) and is not mistaken for one that put them at (0, 0).
        boxes.back()->move_To(POINT{7, 9});
    }
    // True is expected in the no_direction case too: a mode without a direction counts as done,
    // not as a failure.
    EXPECT_TRUE(layout->arrange(cursor_Over(boxes).Get()));
    EXPECT_EQ(rects_Of(boxes), c.expected);
}

// The mode packs three fields: the low two bits align horizontally (1 left, 2 centre, 3 right),
// the next two vertically (4 top, 8 middle, 0xC bottom), and 0x10 or 0x20 makes a row or a column.
// So 42 is 0x20 | 8 | 2, a centred column, and 10 is the same centring with no direction. A unit
// of 0 scales the gap to 0, which is why the second box of row_top starts at x = 10 and that of
// column_right at y = 20.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SeqArrange,
    ::testing::Values(
        // A centred column: x = (100 - 60) / 2, y = 50 + 82.
        ArrangeCase{
            "column_centred", 42, 4096, 82, {{100, 50}, {60, 30}}, {{0, 0, 100, 50}, {20, 132, 60, 30}}},
        // A row aligned to the bottom, gap MulDiv(410, 1000, 4096) = 100.
        ArrangeCase{
            "row_bottom", 0x10 | 0xC, 1000, 410, {{10, 20}, {30, 40}}, {{0, 20, 10, 20}, {110, 0, 30, 40}}},
        ArrangeCase{"row_top", 0x10 | 0x4, 0, 82, {{10, 20}, {30, 40}}, {{0, 0, 10, 20}, {10, 0, 30, 40}}},
        ArrangeCase{
            "column_right", 0x20 | 3, 0, 82, {{10, 20}, {30, 40}}, {{20, 0, 10, 20}, {0, 20, 30, 40}}},
        // No direction: nothing moves.
        ArrangeCase{"no_direction", 10, 4096, 82, {{10, 20}, {30, 40}}, {{7, 9, 10, 20}, {7, 9, 30, 40}}}),
    [](const auto& info) { return std::string(info.param.name); });

class StackArrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(StackArrange, AlignsInTheLargestBox) {
    const ArrangeCase& c = GetParam();
    auto layout = com::make_object<node::CStackesLayout>(c.mode);
    // The largest width and the largest height make a 100 x 60 area, though neither box has that
    // size. Centred in it, the first box gets y = (60 - 20) / 2 = 20 and the second x = (100 - 40)
    // / 2 = 30.
    auto boxes = make_Boxes({{100, 20}, {40, 60}});
    EXPECT_TRUE(layout->arrange(cursor_Over(boxes).Get()));
    EXPECT_EQ(rects_Of(boxes), c.expected);
}

// Mode 0 sets neither alignment field and is expected to give the same boxes as left_top.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StackArrange,
    ::testing::Values(ArrangeCase{"centred", 10, 0, 0, {}, {{0, 20, 100, 20}, {30, 0, 40, 60}}},
                      ArrangeCase{"right_bottom", 3 | 0xC, 0, 0, {}, {{0, 40, 100, 20}, {60, 0, 40, 60}}},
                      ArrangeCase{"left_top", 1 | 4, 0, 0, {}, {{0, 0, 100, 20}, {0, 0, 40, 60}}},
                      ArrangeCase{"no_alignment", 0, 0, 0, {}, {{0, 0, 100, 20}, {0, 0, 40, 60}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridLayout, DealsTheElementsToTheCellsInTurn) {
    // Ten boxes in a 3 x 3 grid: the first and the tenth share cell 0, stacked and centred there.
    auto grid = com::make_object<node::CGridLayout>(3, 3);
    std::vector<ComPtr<FakeBox>> boxes;
    // Only the tenth box is 20 wide, so column 0 becomes wider than the others and shows which
    // cell that box went to.
    for (int i = 0; i < 10; ++i)
        boxes.push_back(com::make_object<FakeBox>(i == 9 ? 20 : 10, 10));
    EXPECT_TRUE(grid->arrange(cursor_Over(boxes).Get()));
    // Column 0 is 20 wide (the tenth box), so cell 0's stack is centred in it and the other columns follow.
    EXPECT_EQ(boxes[0]->rect(), (Box{5, 0, 10, 10}));
    EXPECT_EQ(boxes[9]->rect(), (Box{0, 0, 20, 10}));
    // Cells fill row by row: boxes 1 and 2 follow to the right of column 0, at x = 20 and 20 + 10
    // = 30.
    EXPECT_EQ(boxes[1]->rect(), (Box{20, 0, 10, 10}));
    EXPECT_EQ(boxes[2]->rect(), (Box{30, 0, 10, 10}));
    // Index 3 starts the second row, at y = 10, and is centred in the 20 wide column: (20 - 10) /
    // 2 = 5.
    EXPECT_EQ(boxes[3]->rect(), (Box{5, 10, 10, 10}));
    EXPECT_EQ(boxes[8]->rect(), (Box{30, 20, 10, 10}));
}

TEST(GridLayout, KeepsTheDistancesBetweenColumnsAndRows) {
    auto grid = com::make_object<node::CGridLayout>(2, 2);
    // The grid's distances are percentages of the unit, unlike the sequence layout's 4096ths: 10
    // gives 1000 * 10 / 100 = 100 between columns, and 5 gives 50 between rows.
    grid->set_Distances(10, 5);
    grid->set_Unit(1000);
    // The third box, for instance, falls in the second row, which starts at 30 + 50 = 80. Centring
    // puts it at x = (40 - 10) / 2 = 15 and y = 80 + (20 - 10) / 2 = 85.
    auto boxes = make_Boxes({{40, 30}, {20, 10}, {10, 10}, {60, 20}});
    EXPECT_TRUE(grid->arrange(cursor_Over(boxes).Get()));
    // Columns 40 and 60 wide, 100 apart; rows 30 and 20 high, 50 apart; each box centred in its cell.
    EXPECT_EQ(rects_Of(boxes),
              (std::vector<Box>{{0, 0, 40, 30}, {160, 10, 20, 10}, {15, 85, 10, 10}, {140, 80, 60, 20}}));
}

TEST(GridLayout, GrowsItsCellsAndNeverDropsThem) {
    auto grid = com::make_object<node::CGridLayout>(3, 3);
    EXPECT_EQ(grid->cell_Count(), 9u);
    grid->set_Dimensions(4, 3);
    EXPECT_EQ(grid->cell_Count(), 12u);
    // Smaller dimensions leave the 12 cells in place, so cell_Count may exceed rows times columns.
    grid->set_Dimensions(1, 1);
    EXPECT_EQ(grid->cell_Count(), 12u);
}

TEST(GridLayout, TheDialogRaisesTheRows) {
    node::DesignDialogs saved = node::design_Dialogs();
    // Stands in for the dialog. It receives the grid's current values, and IDOK makes Configure
    // take over the edited ones, which brings the cells from 3 x 3 to 4 x 3 = 12.
    node::design_Dialogs().grid_Layout = [](node::GridLayoutValues& values, IUnknown*, HWND) {
        EXPECT_EQ(values.rows, 3);
        values.rows = 4;
        values.distY = 7;
        return IDOK;
    };
    auto grid = com::make_object<node::CGridLayout>(3, 3);
    EXPECT_TRUE(grid->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(grid->cell_Count(), 12u);
    EXPECT_EQ(grid->distY(), 7);
    node::design_Dialogs() = saved;
}

TEST(Layouts, ConfigureWithoutADialogChangesNothing) {
    node::DesignDialogs saved = node::design_Dialogs();
    // Empties the hooks, so Configure has no dialog to run and must return false with the mode as
    // it was.
    node::design_Dialogs() = {};
    auto seq = com::make_object<node::CSeqLayout>(42);
    auto stack = com::make_object<node::CStackesLayout>(10);
    auto grid = com::make_object<node::CGridLayout>(3, 3);
    EXPECT_FALSE(seq->Configure(nullptr, nullptr, 0));
    EXPECT_FALSE(stack->Configure(nullptr, nullptr, 0));
    EXPECT_FALSE(grid->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(seq->mode(), 42);
    node::design_Dialogs() = saved;
}

struct SeqDialogCase {
    int mode;
    int alignment;
    bool column;
    int modeAfter;
};

class SeqDialogValues : public ::testing::TestWithParam<SeqDialogCase> {};

TEST_P(SeqDialogValues, GoBothWays) {
    const SeqDialogCase& c = GetParam();
    // 82 of 4096 is 2.002 percent and shows as 2; on the way back 2 percent of 4096 is 81.92,
    // which rounds to 82 again.
    const node::SeqLayoutValues values = node::seq_DialogValues(c.mode, 82);
    EXPECT_EQ(values.alignment, c.alignment);
    EXPECT_EQ(values.column, c.column);
    EXPECT_EQ(values.distancePercent, 2);
    // Both start at 0, so the result cannot borrow bits from the mode that went in.
    int mode = 0;
    int distance = 0;
    node::apply_SeqDialogValues(values, mode, distance);
    EXPECT_EQ(mode, c.modeAfter);
    EXPECT_EQ(distance, 82);
}

// Alignment index i stands for field value i + 1, and the way back writes it into both fields: 1
// gives 8 | 2, 2 gives 0xC | 3 and 0 gives 4 | 1. That is why the last two modes, which have one
// field set, return with both.
INSTANTIATE_TEST_SUITE_P(Layouts, SeqDialogValues,
                         ::testing::Values(SeqDialogCase{42, 1, true, 42}, SeqDialogCase{26, 1, false, 26},
                                           // Only the horizontal field set: taken from there.
                                           SeqDialogCase{0x20 | 3, 2, true, 0x20 | 0xC | 3},
                                           SeqDialogCase{0x10 | 0x4, 0, false, 0x10 | 0x4 | 1}));

TEST(StackLayout, TheDialogSetsBothAlignments) {
    node::DesignDialogs saved = node::design_Dialogs();
    // Mode 10 is 8 | 2, shown as index 1 in both directions. The edited indices 2 and 0 then
    // become 3 for right and 4 for top.
    node::design_Dialogs().stack_Layout = [](node::StackLayoutValues& values, IUnknown*, HWND) {
        EXPECT_EQ(values.horizontal, 1);
        EXPECT_EQ(values.vertical, 1);
        values.horizontal = 2;
        values.vertical = 0;
        return IDOK;
    };
    auto stack = com::make_object<node::CStackesLayout>(10);
    EXPECT_TRUE(stack->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(stack->mode(), 3 | 4);
    node::design_Dialogs() = saved;
}

TEST(Layouts, SettingsGoThroughAStore) {
    auto store = create_KeySettings(nullptr, u"Software\\Velmor Morav\\LayoutTest");
    ASSERT_TRUE(store);
    // All three layouts write to the same store without opening sections here, so their entries
    // must not collide. The dimensions and modes differ from those the loading objects start with,
    // so a load that did nothing would be noticed.
    auto grid = com::make_object<node::CGridLayout>(2, 5);
    grid->set_Distances(4, 6);
    auto seq = com::make_object<node::CSeqLayout>(0x20 | 3, 300);
    auto stack = com::make_object<node::CStackesLayout>(7);
    ASSERT_TRUE(grid->save_Settings(store.Get()));
    ASSERT_TRUE(seq->save_Settings(store.Get()));
    ASSERT_TRUE(stack->save_Settings(store.Get()));

    auto grid2 = com::make_object<node::CGridLayout>(1, 1);
    auto seq2 = com::make_object<node::CSeqLayout>(10);
    auto stack2 = com::make_object<node::CStackesLayout>(10);
    EXPECT_TRUE(grid2->load_Settings(store.Get()));
    EXPECT_TRUE(seq2->load_Settings(store.Get()));
    EXPECT_TRUE(stack2->load_Settings(store.Get()));
    EXPECT_EQ(grid2->rows(), 2);
    EXPECT_EQ(grid2->columns(), 5);
    EXPECT_EQ(grid2->distX(), 4);
    EXPECT_EQ(grid2->distY(), 6);
    // Loading has to enlarge the cell list as well, here to 2 x 5 = 10.
    EXPECT_EQ(grid2->cell_Count(), 10u);
    EXPECT_EQ(seq2->mode(), 0x20 | 3);
    EXPECT_EQ(seq2->distance(), 300);
    EXPECT_EQ(stack2->mode(), 7);
}

TEST(Layouts, MissingSettingsGiveTheDefaults) {
    auto store = create_KeySettings(nullptr, u"Software\\Velmor Morav\\EmptyLayoutTest");
    ASSERT_TRUE(store);
    auto grid = com::make_object<node::CGridLayout>(1, 1);
    auto seq = com::make_object<node::CSeqLayout>(42);
    auto stack = com::make_object<node::CStackesLayout>(10);
    // The results are ignored; what counts is that absent entries replace the constructors'
    // values, so the sequence goes from 42 to 20 and the stack from 10 to 0.
    grid->load_Settings(store.Get());
    seq->load_Settings(store.Get());
    stack->load_Settings(store.Get());
    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->columns(), 3);
    // 20 is 0x10 | 4, a row aligned to the top. It is not the mode new_Object gives, which is 10.
    EXPECT_EQ(seq->mode(), 20);
    EXPECT_EQ(seq->distance(), 123);
    EXPECT_EQ(stack->mode(), 0);
}

TEST(Layouts, CopiesShareNothing) {
    auto seq = com::make_object<node::CSeqLayout>(42, 99);
    ComPtr<ILayout> copy;
    // clone_Object carries over the mode and the distance, while new_Object makes a layout of the
    // same class with its own start mode, 10 instead of this object's 42.
    ASSERT_EQ(seq->clone_Object(IID_ILayout, &copy), S_OK);
    EXPECT_NE(static_cast<ILayout*>(seq.Get()), copy.Get());
    auto* seqCopy = static_cast<node::CSeqLayout*>(copy.Get());
    EXPECT_EQ(seqCopy->mode(), 42);
    EXPECT_EQ(seqCopy->distance(), 99);
    ComPtr<ILayout> fresh;
    ASSERT_EQ(seq->new_Object(IID_ILayout, &fresh), S_OK);
    EXPECT_EQ(static_cast<node::CSeqLayout*>(fresh.Get())->mode(), 10);
    EXPECT_EQ(seq->clone_Object(IID_ILayout, nullptr), E_INVALIDARG);
}

}  // namespace
