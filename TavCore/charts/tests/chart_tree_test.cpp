// Graph building and the chart object over a small family: expansion limits, line filters, orders,
// pedigree collapse, an own-grandfather loop, the chart kinds, fitting, hit testing and navigation.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory_resource>
#include <vector>

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/graph/CChartMemory.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IFamily.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"

namespace TavGraph {
namespace {

// Adam (1) has two wives: Lilith (3, married 1910) and Eve (2, married 1920). Eve's sons Cain (4, 1930) and
// Abel (5, 1925) are listed youngest first; Lilith's son Seth (6) has a son Enos (7) without a mother.
// Cain's son (8) and Abel's daughter (9) marry and have a child (12); Adam's father is Old (13). Ten (20)
// and Eleven (21) are each other's father.
constexpr const char* kFamily = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Adam /A/
1 SEX M
1 BIRT
2 DATE 1890
1 FAMC @F7@
1 FAMS @F1@
1 FAMS @F2@
0 @I2@ INDI
1 NAME Eve /A/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Lilith /A/
1 SEX F
1 FAMS @F2@
0 @I4@ INDI
1 NAME Cain /A/
1 SEX M
1 BIRT
2 DATE 1930
1 FAMC @F1@
1 FAMS @F4@
0 @I5@ INDI
1 NAME Abel /A/
1 SEX M
1 BIRT
2 DATE 1925
1 FAMC @F1@
1 FAMS @F5@
0 @I6@ INDI
1 NAME Seth /A/
1 SEX M
1 BIRT
2 DATE 1912
1 FAMC @F2@
1 FAMS @F3@
0 @I7@ INDI
1 NAME Enos /A/
1 SEX M
1 FAMC @F3@
0 @I8@ INDI
1 NAME Cousin /A/
1 SEX M
1 FAMC @F4@
1 FAMS @F6@
0 @I9@ INDI
1 NAME Cousine /A/
1 SEX F
1 FAMC @F5@
1 FAMS @F6@
0 @I10@ INDI
1 NAME Awan /B/
1 SEX F
1 FAMS @F4@
0 @I11@ INDI
1 NAME Aclima /C/
1 SEX F
1 FAMS @F5@
0 @I12@ INDI
1 NAME Child /A/
1 FAMC @F6@
0 @I13@ INDI
1 NAME Old /A/
1 SEX M
1 FAMS @F7@
0 @I20@ INDI
1 NAME Ten /L/
1 SEX M
1 FAMC @F21@
1 FAMS @F20@
0 @I21@ INDI
1 NAME Eleven /L/
1 SEX M
1 FAMC @F20@
1 FAMS @F21@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 MARR
2 DATE 1920
1 CHIL @I4@
1 CHIL @I5@
0 @F2@ FAM
1 HUSB @I1@
1 WIFE @I3@
1 MARR
2 DATE 1910
1 CHIL @I6@
0 @F3@ FAM
1 HUSB @I6@
1 CHIL @I7@
0 @F4@ FAM
1 HUSB @I4@
1 WIFE @I10@
1 CHIL @I8@
0 @F5@ FAM
1 HUSB @I5@
1 WIFE @I11@
1 CHIL @I9@
0 @F6@ FAM
1 HUSB @I8@
1 WIFE @I9@
1 CHIL @I12@
0 @F7@ FAM
1 HUSB @I13@
1 CHIL @I1@
0 @F20@ FAM
1 HUSB @I20@
1 CHIL @I21@
0 @F21@ FAM
1 HUSB @I21@
1 CHIL @I20@
0 TRLR
)";

class SmallFamily : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded_.read_Text(folder_, kFamily));
        // The reader gives a family without a mother a stand-in; Seth's family is made a single parent's.
        person(6)->families()[0]->set_Partners(person(6), nullptr);
        person(7)->clear_Parents();
        person(7)->set_Parents(person(6), nullptr);
    }

    core::CPerson* person(LONG id) { return loaded_.person(id); }

    // Expands without measuring.
    CGraphNode* expand(CNodeKind kind, LONG id) {
        return graph_.expand(kind, person(id), nullptr, 0, CBuildContext{&cfg_, nullptr});
    }

    static LONG id_Of(const CGraphNode* node) { return node->person ? node->person->id() : 0; }

    template <class Nodes>
    static std::vector<LONG> ids(const Nodes& nodes) {
        std::vector<LONG> out;
        for (const CGraphNode* n : nodes)
            out.push_back(id_Of(n));
        return out;
    }

    static bool cut_Off(const CGraphNode* node) { return node->box->state_Flags() & CChartNode::kCutOff; }

    tavtest::TempFolder folder_;
    fixture::LoadedTree loaded_;
    CGraphCfg cfg_;
    CChartGraph graph_;
};

TEST_F(SmallFamily, DescendantsFollowTheModelsOrders) {
    CGraphNode* adam = expand(CNodeKind::descendant, 1);
    // Lilith's family (married 1910) before Eve's (1920); each family node shows the other partner.
    ASSERT_EQ(ids(adam->children), (std::vector<LONG>{3, 2}));
    EXPECT_EQ(adam->children[1]->family->wife(), person(2));
    // Abel (1925) before Cain (1930), although created last to first.
    EXPECT_EQ(ids(adam->children[1]->children), (std::vector<LONG>{5, 4}));
    // Enos' family has no mother: an empty partner box, expanded along Seth's line.
    CGraphNode* sethFamily = adam->children[0]->children[0]->children[0];
    EXPECT_EQ(sethFamily->person, nullptr);
    EXPECT_EQ(ids(sethFamily->children), (std::vector<LONG>{7}));
    EXPECT_EQ(sethFamily->box->sex(), 0);
}

TEST_F(SmallFamily, EachPersonIsExpandedOnce) {
    CGraphNode* adam = expand(CNodeKind::descendant, 1);
    // The cousins' family is reached under both cousins and expanded under each; its child only once.
    std::map<LONG, int> childNodes;
    std::map<LONG, int> expanded;
    for_Subtree(adam, [&](CGraphNode& node) {
        if (node.kind == CNodeKind::family && node.family->children().count() &&
            node.family->children()[0]->id() == 12)
            ++childNodes[12];
        if (node.kind == CNodeKind::descendant && !node.children.empty()) ++expanded[id_Of(&node)];
    });
    EXPECT_EQ(childNodes[12], 2);
    for (const auto& [id, count] : expanded)
        EXPECT_EQ(count, 1) << id;
}

TEST_F(SmallFamily, GenerationLimits) {
    cfg_.maxGenerations = 0;
    CGraphNode* alone = expand(CNodeKind::descendant, 1);
    EXPECT_TRUE(alone->children.empty());
    EXPECT_TRUE(cut_Off(alone));

    graph_.reset_Placed();
    cfg_.maxGenerations = 2;
    CGraphNode* adam = expand(CNodeKind::descendant, 1);
    EXPECT_EQ(generation_Depth(adam), 3);
    // Children are shown but not expanded; those with families are cut off.
    for (CGraphNode* family : adam->children)
        for (CGraphNode* child : family->children) {
            EXPECT_TRUE(child->children.empty());
            EXPECT_EQ(cut_Off(child), !child->person->families().empty());
        }

    graph_.reset_Placed();
    CGraphNode* up = expand(CNodeKind::ancestor, 8);
    // Cousin, his parents and his grandparents.
    EXPECT_EQ(generation_Depth(up), 3);
    EXPECT_TRUE(cut_Off(up->children[0]->children[0]));  // Adam has a father
}

TEST_F(SmallFamily, LineFilters) {
    struct Case {
        bool male, female;
        LONG start;
        bool expanded;
    };
    // Adam's families show his wives (sex 2); Eve's shows Adam (sex 1).
    const Case cases[] = {
        {true, false, 1, false}, {true, true, 1, true},  {false, true, 1, true},
        {false, true, 2, false}, {true, false, 2, true},
    };
    for (const Case& c : cases) {
        CChartGraph graph;
        cfg_.maleLine = c.male;
        cfg_.femaleLine = c.female;
        CGraphNode* start =
            graph.expand(CNodeKind::descendant, person(c.start), nullptr, 0, CBuildContext{&cfg_, nullptr});
        ASSERT_FALSE(start->children.empty());
        for (CGraphNode* family : start->children) {
            EXPECT_EQ(!family->children.empty(), c.expanded) << c.male << c.female << c.start;
            EXPECT_EQ(cut_Off(family), !c.expanded);
        }
    }
    // A single parent's family follows the line of the parent it was reached through.
    cfg_.maleLine = false;
    cfg_.femaleLine = true;
    CChartGraph graph;
    CGraphNode* seth =
        graph.expand(CNodeKind::descendant, person(6), nullptr, 0, CBuildContext{&cfg_, nullptr});
    EXPECT_TRUE(seth->children[0]->children.empty());
}

TEST_F(SmallFamily, PedigreeCollapseAndOwnGrandfather) {
    CGraphNode* child = expand(CNodeKind::ancestor, 12);
    std::vector<CGraphNode*> adams;
    for_Subtree(child, [&](CGraphNode& node) {
        if (id_Of(&node) == 1) adams.push_back(&node);
    });
    ASSERT_EQ(adams.size(), 2u);
    EXPECT_FALSE(adams[0]->children.empty());
    EXPECT_TRUE(adams[1]->children.empty());
    EXPECT_TRUE(cut_Off(adams[1]));

    graph_.reset_Placed();
    CGraphNode* ten = expand(CNodeKind::descendant, 20);
    // Ten, his family, Eleven, his family, Ten again (cut off).
    EXPECT_EQ(CChartGraph::collect_Subtree(ten).size(), 5u);
    graph_.reset_Placed();
    CGraphNode* up = expand(CNodeKind::ancestor, 20);
    std::vector<CGraphNode*> tens;
    for_Subtree(up, [&](CGraphNode& node) {
        if (id_Of(&node) == 20) tens.push_back(&node);
    });
    ASSERT_EQ(tens.size(), 2u);
    EXPECT_TRUE(tens[1]->children.empty());
}

TEST_F(SmallFamily, CollapsedPersonIsCutOffWithItsMarker) {
    cfg_.set_PersonShown(person(6), false);
    CGraphNode* adam = expand(CNodeKind::descendant, 1);
    CGraphNode* seth = adam->children[0]->children[0];
    ASSERT_EQ(id_Of(seth), 6);
    EXPECT_TRUE(seth->children.empty());
    EXPECT_TRUE(cut_Off(seth));
    EXPECT_EQ(graph_.unexpanded().count(seth), 1u);
}

// The collapsed persons and family links come back as lists of the tree's persons and families, each once
// however often it was collapsed; shown again, they leave the lists.
TEST_F(SmallFamily, CollapsedNodesAreListedAsTheTreesObjects) {
    core::CFamily* family = person(1)->families()[0];
    struct Step {
        core::CPerson* person;
        bool shown;
    };
    for (const Step& step :
         {Step{person(6), false}, Step{person(6), false}, Step{person(3), false}, Step{person(3), true}})
        cfg_.set_PersonShown(step.person, step.shown);
    cfg_.set_FamilyShown(family->husband(), family->wife(), false);
    // A pair that no family of the tree links is not listed.
    cfg_.set_FamilyShown(person(6), person(7), false);

    // The items, each as the list's item face (IPerson, IFamily) gives it.
    const auto items = [](IObjectCollection* list) {
        std::vector<IUnknown*> found;
        LONG count = 0;
        EXPECT_EQ(list->get_Count(&count), S_OK);
        for (LONG i = 1; i <= count; ++i) {
            com::ComPtr<IUnknown> item;
            EXPECT_EQ(list->get_Item(i, &item), S_OK);
            found.push_back(item.Get());
        }
        return found;
    };
    com::ComPtr<IObjectCollection> persons, families;
    ASSERT_EQ(cfg_.get_CollapsedPersons(*loaded_.tree, &persons), S_OK);
    EXPECT_EQ(items(persons.Get()), std::vector<IUnknown*>{person(6)->person_Face()});
    ASSERT_EQ(cfg_.get_CollapsedFamilies(*loaded_.tree, &families), S_OK);
    EXPECT_EQ(items(families.Get()), std::vector<IUnknown*>{static_cast<IFamily*>(family)});

    cfg_.set_PersonShown(person(6), true);
    cfg_.set_FamilyShown(family->husband(), family->wife(), true);
    ASSERT_EQ(cfg_.get_CollapsedPersons(*loaded_.tree, &persons), S_OK);
    EXPECT_TRUE(items(persons.Get()).empty());
    ASSERT_EQ(cfg_.get_CollapsedFamilies(*loaded_.tree, &families), S_OK);
    EXPECT_TRUE(items(families.Get()).empty());
}

class SmallChart : public SmallFamily {
protected:
    void SetUp() override {
        SmallFamily::SetUp();
        chart_ = std::make_unique<CGraphTree>(loaded_.face.Get());
        chart_->config().fontFace = u"DejaVu Sans";
    }

    std::unique_ptr<CGraphTree> chart_;
};

TEST_F(SmallChart, UnlaidChartAndBadKinds) {
    SIZE size{};
    EXPECT_EQ(chart_->get_Size(&size), E_FAIL);
    EXPECT_EQ(chart_->get_ScaledSize(&size), E_FAIL);
    EXPECT_EQ(chart_->draw_Fitted(nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}), E_FAIL);
    CGraphNode* node = nullptr;
    EXPECT_EQ(chart_->hit_Test({0, 0}, kHitSelect, &node), E_FAIL);
    EXPECT_EQ(chart_->move_Current(5, &node), E_FAIL);
    EXPECT_EQ(chart_->create_Chart(person(1), 7), E_INVALIDARG);
    EXPECT_EQ(chart_->create_Chart(person(1), -1), E_INVALIDARG);
    EXPECT_EQ(chart_->create_Chart(nullptr, 2), E_FAIL);
    EXPECT_EQ(chart_->config().chartKind, 2);
    EXPECT_EQ(chart_->create_Chart(person(1), kKeepKind), S_OK);
    EXPECT_EQ(chart_->create_Chart(nullptr, kKeepKind), S_OK);
    EXPECT_EQ(chart_->root()->object(), person(1));
}

TEST_F(SmallChart, SmallChartsGrowTo200) {
    // Small boxes: Enos' chart is one box well below 200 × 200.
    chart_->config().fontSize = 8;
    chart_->config().leftMargin = chart_->config().topMargin = 4;
    ASSERT_EQ(chart_->create_Chart(person(7), kDescendantChart), S_OK);
    SIZE size{};
    ASSERT_EQ(chart_->get_ScaledSize(&size), S_OK);
    EXPECT_EQ(std::max(size.cx, size.cy), 200);
}

TEST_F(SmallChart, ParentLinesAndCouples) {
    // Enos has a father only: the father's line alone.
    ASSERT_EQ(chart_->create_Chart(person(7), kParentLinesChart), S_OK);
    EXPECT_EQ(chart_->root()->partial_Trees().size(), 1u);
    EXPECT_EQ(chart_->root()->object(), person(7));
    // Eve has no parents: one box.
    ASSERT_EQ(chart_->create_Chart(person(2), kParentLinesChart), S_OK);
    ASSERT_EQ(chart_->root()->partial_Trees().size(), 1u);
    EXPECT_TRUE(chart_->root()->partial_Trees()[0]->children.empty());
    // Adam has two families: no chooser, nothing; with a remembered one, the couple.
    EXPECT_EQ(chart_->create_Chart(person(1), kCoupleChart), E_FAIL);
    EXPECT_FALSE(chart_->is_LaidOut());
    chart_->remember_Family(person(1), person(1)->find_FamilyWith(person(2)));
    ASSERT_EQ(chart_->create_Chart(person(1), kCoupleChart), S_OK);
    EXPECT_EQ(chart_->root()->partial_Trees().size(), 4u);
    // Seth's only family has no mother: the parent-lines chart of Seth.
    ASSERT_EQ(chart_->create_Chart(person(6), kCoupleChart), S_OK);
    EXPECT_EQ(chart_->root()->object(), person(6));
}

// Joined partial trees meet on the start person's content: the ancestors' start box carries the parents'
// family box, which in the turned composers makes it taller than the descendants' start box and centres the
// person in it; the hidden descendants' start box used to lie on its corner instead.
TEST_F(SmallChart, JoinedTreesMeetOnTheStartPersonsContent) {
    // The parents' family text written large, so that its box enlarges the start box in every composer.
    for (int n = kFirstFamilyFeature; n <= kLastFamilyFeature; ++n)
        chart_->config().features.style(n).numerator = 4;
    int enlarged = 0;
    for (int setA = 0; setA < 2; ++setA)
        for (int composer : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE(std::to_string(setA) + " " + std::to_string(composer));
            chart_->config().composer = get_Composer(composer, setA);
            ASSERT_EQ(chart_->create_Chart(person(4), kHourglassChart), S_OK);
            const auto& trees = chart_->root()->partial_Trees();
            ASSERT_EQ(trees.size(), 2u);
            const CChartNode& down = *trees[0]->box;
            const CChartNode& up = *trees[1]->box;
            ASSERT_TRUE(up.measure_Flags() & CChartNode::kHasAttached);
            EXPECT_TRUE(down.state_Flags() & CChartNode::kNotDrawn);
            EXPECT_EQ(down.layout_Rect().x + down.box().content.x, up.layout_Rect().x + up.box().content.x);
            EXPECT_EQ(down.layout_Rect().y + down.box().content.y, up.layout_Rect().y + up.box().content.y);
            if (up.box().content.x || up.box().content.y) ++enlarged;
        }
    EXPECT_GT(enlarged, 0);
}

TEST_F(SmallChart, RootMovesAccumulate) {
    ASSERT_EQ(chart_->create_Chart(person(1), kDescendantChart), S_OK);
    const POINT before = chart_->root()->extent();
    const LONG x = chart_->root()->partial_Trees()[0]->rect().x;
    chart_->root()->move_By(10, 0);
    chart_->root()->move_By(10, 0);
    EXPECT_EQ(chart_->root()->extent().x - before.x, 20);
    EXPECT_EQ(chart_->root()->partial_Trees()[0]->rect().x - x, 20);
}

TEST_F(SmallChart, HitTestingAndSelection) {
    ASSERT_EQ(chart_->create_Chart(person(1), kDescendantChart), S_OK);
    ASSERT_EQ(chart_->set_Scale(1, 1), S_OK);
    CGraphNode* adam = chart_->root()->partial_Trees()[0];
    CGraphNode* family = adam->children[0];
    const CanvasRect a = adam->box->drawn_Rect();
    const CanvasRect f = family->box->drawn_Rect();
    const POINT onBorder{a.x + a.width, a.y + a.height};
    const POINT nearFamily{f.x + f.width / 2 + 1, f.y + f.height + 1};
    CGraphNode* found = nullptr;
    // Looking changes nothing; without an out pointer nothing is handed out.
    EXPECT_EQ(chart_->hit_Test(onBorder, 0, nullptr), E_FAIL);
    EXPECT_EQ(chart_->current(), nullptr);
    struct Case {
        POINT point;
        int flags;
        HRESULT result;
        CGraphNode* found;
        CGraphNode* current;
    };
    const Case cases[] = {
        {onBorder, kHitExact, S_OK, adam, nullptr},
        {nearFamily, kHitExact, E_FAIL, nullptr, nullptr},
        {nearFamily, 0, S_OK, family, nullptr},
        {nearFamily, kHitSelect, S_OK, family, family},
        {onBorder, kHitExact | kHitToggle, S_OK, adam, adam},
        {onBorder, kHitExact | kHitToggle, S_OK, adam, nullptr},
        {onBorder, kHitExact | kHitSelect, S_OK, adam, adam},
        {nearFamily, kHitExact | kHitSelect, E_FAIL, nullptr, nullptr},
        {onBorder, kHitExact | kHitSelect, S_OK, adam, adam},
        {onBorder, kHitExact | kHitClear, E_FAIL, adam, nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(chart_->hit_Test(c.point, c.flags, &found), c.result) << i;
        EXPECT_EQ(found, c.found) << i;
        EXPECT_EQ(chart_->current(), c.current) << i;
    }
}

TEST_F(SmallChart, MovingTheCurrentNode) {
    ASSERT_EQ(chart_->create_Chart(person(1), kDescendantChart), S_OK);
    CGraphNode* adam = chart_->root()->partial_Trees()[0];
    CGraphNode* eve = adam->children[1];
    CGraphNode* abel = eve->children[0];
    CGraphNode* cain = eve->children[1];
    CGraphNode* out = nullptr;
    // Without a current node the walk starts at the root's start box; the root has no parent.
    EXPECT_EQ(chart_->move_Current(3, &out), S_OK);
    EXPECT_EQ(out, adam);
    // The default composer maps directions unchanged.
    struct Case {
        CGraphNode* from;
        int direction;
        CGraphNode* to;
    };
    const Case cases[] = {
        {adam, 5, adam->children[0]},
        {eve, 0, adam->children[0]},
        {adam->children[0], 1, eve},
        {abel, 2, abel},
        {abel, 4, cain},
        {cain, 4, cain},
        {cain, 3, eve},
        {cain, 5, cain->children[0]},
        {abel, 7, abel},
    };
    for (const Case& c : cases) {
        chart_->set_Current(c.from);
        EXPECT_EQ(chart_->move_Current(c.direction, &out), S_OK);
        EXPECT_EQ(out, c.to) << c.direction;
    }
}

// The chart's memory: blocks of every size and alignment lie apart and are aligned, a freed small block is
// handed out again, large or over-aligned ones go to upstream at once, and the chart's end gives back all.
TEST(ChartMemory, BlocksLieApartAreReusedAndAllGoBack) {
    struct Counting : std::pmr::memory_resource {
        long outstanding = 0;
        void* do_allocate(std::size_t bytes, std::size_t alignment) override {
            ++outstanding;
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        }
        void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
            --outstanding;
            std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
        }
        bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
    } upstream;
    struct Block {
        std::size_t bytes;
        std::size_t alignment;
        void* at = nullptr;
    };
    {
        CChartMemory memory(&upstream);
        std::vector<Block> blocks;
        for (int round = 0; round < 2; ++round)
            for (auto [bytes, alignment] : {std::pair<std::size_t, std::size_t>{0, 1},
                                            {1, 1},
                                            {16, 8},
                                            {17, 8},
                                            {200, 16},
                                            {1024, 16},
                                            {1025, 8},
                                            {64, 64},
                                            {70000, 16}})
                blocks.push_back({bytes, alignment});
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            Block& b = blocks[i];
            b.at = memory.allocate(b.bytes, b.alignment);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % b.alignment, 0u) << b.bytes;
            std::memset(b.at, static_cast<int>(i), b.bytes);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            for (std::size_t k = 0; k < blocks[i].bytes; ++k)
                ASSERT_EQ(static_cast<unsigned char*>(blocks[i].at)[k], i) << blocks[i].bytes;
        // One piece for the small blocks, one upstream block each for the large and over-aligned ones.
        EXPECT_EQ(upstream.outstanding, 1 + 2 * 3);
        memory.deallocate(blocks[3].at, 17, 8);
        EXPECT_EQ(memory.allocate(32, 8), blocks[3].at);
        memory.deallocate(blocks[6].at, 1025, 8);
        EXPECT_EQ(upstream.outstanding, 1 + 2 * 3 - 1);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (i != 3 && i != 6) memory.deallocate(blocks[i].at, blocks[i].bytes, blocks[i].alignment);
        // The small blocks' piece is kept for the next layout.
        EXPECT_EQ(upstream.outstanding, 1);
    }
    EXPECT_EQ(upstream.outstanding, 0);
}

}  // namespace
}  // namespace TavGraph
