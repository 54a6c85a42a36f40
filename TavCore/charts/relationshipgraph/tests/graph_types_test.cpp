// Which persons and families the graph types take, over a small family of cousins, two marriages and
// in-laws, over an empty person set and over a line of 100,000 generations; and the builder's own rules.
#include <gtest/gtest.h>

#include "TavCore/charts/relationshipgraph/tests/Graph2Fixture.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IPersonManager.h"

namespace TavGraph {
namespace {

using fixture::Family;
using fixture::Graph;

// 1 + 2 have 3 and 4; 3 + 6 have 7, 5 + 4 have 8; the cousins 7 + 8 have 9. 9 married 10 (children 11 and
// 13) and then 12 (child 14). 10 is a child of 15 + 16, beside 17, who has 19 with 18. 11 married 20, a
// child of 21 + 22 beside 23.
const std::vector<Family> kCousins = {
    {1, 2, {3, 4}},      {3, 6, {7}},        {5, 4, {8}},    {7, 8, {9}},        {9, 10, {11, 13}, 1920},
    {9, 12, {14}, 1930}, {15, 16, {10, 17}}, {17, 18, {19}}, {11, 20, {}, 1950}, {21, 22, {20, 23}},
};

class GraphTypes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(23, kCousins))); }

    Graph build(int type, LONG start) {
        auto builder = fixture::unmeasured_Builder();
        CGraphTypes(*builder).create(type, tree.person(start)->person_Face());
        return fixture::graph_Of(*builder);
    }

    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
};

TEST_F(GraphTypes, AncestorsOfCousinsMeetTheCommonFamilyOnce) {
    const Graph g = build(0, 9);
    EXPECT_EQ(std::count(g.nodes.begin(), g.nodes.end(), "F1-2"), 1);
    const auto edges = g.edgeSet();
    // The father's side reaches the grandparents first: their family points to 3 and not to 4.
    for (const char* edge : {"F7-8>P9", "P7>F7-8", "P8>F7-8", "F3-6>P7", "P3>F3-6", "F1-2>P3", "P1>F1-2",
                             "P2>F1-2", "F5-4>P8", "P4>F5-4", "P5>F5-4", "P6>F3-6"})
        EXPECT_EQ(edges.count(edge), 1u) << edge;
    EXPECT_EQ(edges.count("F1-2>P4"), 0u);
    EXPECT_EQ(g.nodes.size(), 13u);
    EXPECT_EQ(g.edges.size(), 12u);
}

TEST_F(GraphTypes, AncestorsOfAPersonWithoutParentsIsOneNode) {
    const Graph g = build(0, 1);
    EXPECT_EQ(g.nodes, std::vector<std::string>{"P1"});
    EXPECT_TRUE(g.edges.empty());
}

TEST_F(GraphTypes, DescendantsOfTwoMarriages) {
    const Graph g = build(1, 9);
    const auto edges = g.edgeSet();
    for (const char* edge : {"P9>F9-10", "P10>F9-10", "F9-10>P11", "F9-10>P13", "P9>F9-12", "P12>F9-12",
                             "F9-12>P14", "P11>F11-20", "P20>F11-20"})
        EXPECT_EQ(edges.count(edge), 1u) << edge;
    // Children below their family in the family's own order; the partners are not walked further.
    const auto at = [&](const char* edge) {
        return std::find(g.edges.begin(), g.edges.end(), edge) - g.edges.begin();
    };
    EXPECT_LT(at("F9-10>P11"), at("F9-10>P13"));
    EXPECT_FALSE(g.has_Node("F15-16"));
    EXPECT_FALSE(g.has_Node("F7-8"));
}

TEST_F(GraphTypes, BothWaysMeetAtTheStartNode) {
    const Graph g = build(2, 9);
    const auto edges = g.edgeSet();
    EXPECT_EQ(edges.count("P9>F9-10"), 1u);
    EXPECT_EQ(edges.count("F7-8>P9"), 1u);
    EXPECT_EQ(std::count(g.nodes.begin(), g.nodes.end(), "P9"), 1);
}

TEST_F(GraphTypes, OwnFamiliesAreTheSameForTypesThreeAndFour) {
    const Graph three = build(3, 9);
    const Graph four = build(4, 9);
    EXPECT_EQ(three.nodes, four.nodes);
    EXPECT_EQ(three.edges, four.edges);
    // One generation: the children's own families stay out.
    EXPECT_TRUE(three.has_Node("P11"));
    EXPECT_FALSE(three.has_Node("F11-20"));
    EXPECT_EQ(three.nodes.size(), 1u + 2u + 2u + 3u);
}

TEST_F(GraphTypes, GenerationsStopAboveTheStartWithPlainParents) {
    const Graph g = build(5, 9);
    for (const char* full : {"P9", "P10", "P12", "P11", "P13", "P14", "P20", "P21", "P22", "P23"})
        EXPECT_TRUE(g.has_Node(full)) << full;
    for (const char* stub : {"S7", "S8", "S15", "S16"})
        EXPECT_TRUE(g.has_Node(stub)) << stub;
    const auto edges = g.edgeSet();
    for (const char* edge : {"S7>P9", "S8>P9", "S15>P10", "S16>P10", "P21>F21-22", "F21-22>P23"})
        EXPECT_EQ(edges.count(edge), 1u) << edge;
    // A plain parent has no family of its own in the graph.
    EXPECT_FALSE(g.has_Node("F7-8"));
}

TEST_F(GraphTypes, PersonSetsAndWrongStarts) {
    // Every person of the tree with its families, one generation each: every family once.
    auto builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(6, tree.face.Get());
    EXPECT_EQ(builder->families().size(), kCousins.size());
    EXPECT_EQ(builder->persons().size(), 23u);
    std::size_t links = 0;
    for (const Family& f : kCousins)
        links += (f.husband ? 1 : 0) + (f.wife ? 1 : 0) + f.children.size();
    EXPECT_EQ(builder->edges().size(), links);

    // An empty person set gives an empty graph.
    com::ComPtr<IFamilyTree> empty;
    ASSERT_EQ(CreateFamilyTreeW(&empty), S_OK);
    builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(6, empty.Get());
    EXPECT_TRUE(builder->nodes().empty());
    EXPECT_TRUE(builder->edges().empty());

    const struct {
        int type;
        IUnknown* start;
        HRESULT thrown;
    } cases[] = {
        {0, nullptr, E_POINTER},
        {6, nullptr, E_POINTER},
        {8, tree.person(9)->person_Face(), E_FAIL},
        {7, tree.person(9)->person_Face(), E_FAIL},
        {-1, tree.person(9)->person_Face(), E_FAIL},
        {6, tree.person(9)->person_Face(), E_NOINTERFACE},
        {0, static_cast<IFamily*>(tree.person(9)->families()[0]), E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        builder = fixture::unmeasured_Builder();
        HRESULT thrown = S_OK;
        try {
            CGraphTypes(*builder).create(c.type, c.start);
        } catch (HRESULT hr) {
            thrown = hr;
        }
        EXPECT_EQ(thrown, c.thrown);
    }
}

TEST(GraphTypesLine, AHundredThousandGenerationsUseNoCallLevelEach) {
    constexpr int kGenerations = 100000;
    std::vector<Family> line;
    for (int k = 1; k < kGenerations; ++k)
        line.push_back(k % 2 ? Family{k, 0, {k + 1}} : Family{0, k, {k + 1}});
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(kGenerations, line)));
    const struct {
        int type;
        LONG start;
    } cases[] = {{0, kGenerations}, {1, 1}, {2, kGenerations / 2}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto builder = fixture::unmeasured_Builder();
        CGraphTypes(*builder).create(c.type, tree.person(c.start)->person_Face());
        // The reader gives every family of one parent an empty partner.
        EXPECT_EQ(builder->persons().size(), static_cast<std::size_t>(2 * kGenerations - 1));
        EXPECT_EQ(builder->families().size(), static_cast<std::size_t>(kGenerations - 1));
        EXPECT_EQ(builder->edges().size(), static_cast<std::size_t>(3 * (kGenerations - 1)));
    }
}

TEST(GraphBuilder, OneNodePerObjectAndEveryEdgeKept) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(3, {{1, 2, {3}}})));
    auto builder = fixture::unmeasured_Builder();
    EXPECT_TRUE(builder->make_NodeRecords().empty());
    EXPECT_TRUE(builder->make_EdgeRecords().empty());
    IPerson* one = tree.person(1)->person_Face();
    IPerson* two = tree.person(2)->person_Face();
    CGraph2Node* first = builder->add_PersonNode(one);
    EXPECT_EQ(builder->add_PersonNode(one), first);
    // A stub asked for a person with a node gets that node, and the other way round.
    EXPECT_EQ(builder->add_StubNode(one), first);
    CGraph2Node* stub = builder->add_StubNode(two);
    EXPECT_EQ(stub->kind(), CGraph2Node::Kind::stub);
    EXPECT_EQ(builder->add_PersonNode(two), stub);
    EXPECT_EQ(builder->nodes().size(), 2u);
    EXPECT_EQ(builder->persons().size(), 1u);
    EXPECT_EQ(builder->stubs().size(), 1u);
    EXPECT_EQ(builder->find_Node(two), stub);
    EXPECT_EQ(builder->find_PersonNode(tree.person(3)->person_Face()), nullptr);
    builder->add_Edge(first, stub);
    builder->add_Edge(first, stub);
    EXPECT_EQ(builder->make_EdgeRecords().size(), 2u);
    const auto records = builder->make_NodeRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].node, first);
    EXPECT_EQ(records[1].node, stub);
}

}  // namespace
}  // namespace TavGraph
