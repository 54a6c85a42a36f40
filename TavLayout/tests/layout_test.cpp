// The "plain" reader, the layout result made from it, and the layouters running the installed Graphviz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TavLayout/GraphvizLayouter.h"
#include "TavLayout/PlainReader.h"
#include "TavLayout/ResultLists.h"
#include "TavLayout/TavLayout.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/process.h"
#include "streams/processes.h"

namespace {

using com::ComPtr;
using namespace TavLayout;

// A graph of boxes in chart units; the node pointers are the addresses of the tags.
class CTestGraph final : public com::ComObject<IGraphSource> {
public:
    // The links are indexes into sizes and have to be in range. tags_ gets its full size before
    // any address is taken and never grows afterwards, so the node pointers in the records stay
    // valid.
    CTestGraph(std::vector<std::pair<int, int>> sizes, std::vector<std::pair<int, int>> links)
        : tags_(sizes.size()) {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            nodes_.push_back(CNodeRecord{&tags_[i], sizes[i].first, sizes[i].second});
        for (const auto& [from, to] : links)
            edges_.push_back(CEdgeRecord{&tags_[from], &tags_[to]});
    }
    // Hands out the vector's own storage, which stays valid as long as the graph lives because
    // nothing is added after construction.
    HRESULT get_Nodes(ULONG* count, const CNodeRecord** nodes) override {
        *count = static_cast<ULONG>(nodes_.size());
        *nodes = nodes_.data();
        return S_OK;
    }
    HRESULT get_Edges(ULONG* count, const CEdgeRecord** edges) override {
        *count = static_cast<ULONG>(edges_.size());
        *edges = edges_.data();
        return S_OK;
    }
    void* node(int i) { return &tags_[static_cast<std::size_t>(i)]; }
    const std::vector<CNodeRecord>& records() const { return nodes_; }
    const std::vector<CEdgeRecord>& links() const { return edges_; }

private:
    // One char per node. Only its address matters, as the identity of the node; the value is never
    // read.
    std::vector<char> tags_;
    std::vector<CNodeRecord> nodes_;
    std::vector<CEdgeRecord> edges_;
};

// Settings with mode 0 and a distance of 200 both ways. A test changes only the orientation, by
// writing the field before it calls Layout.
class CDistance final : public com::ComObject<ILayoutSettings> {
public:
    // 2 is downwards, as the table in DotTurnsTheGenerationsWithTheOrientation shows, so tests
    // that leave it alone may compare y values.
    LONG orientation = 2;

    HRESULT get_LayoutMode(LONG* mode) override {
        *mode = 0;
        return S_OK;
    }
    HRESULT get_NodeDistance(LONG* x, LONG* y) override {
        *x = *y = 200;
        return S_OK;
    }
    HRESULT get_LayoutValue(LONG* value) override {
        *value = orientation;
        return S_OK;
    }
};

// All four borders count as inside, so a box that touches the edge of the bounds passes.
bool inside(const CanvasRect& bounds, LONG x, LONG y) {
    return x >= bounds.x && y >= bounds.y && x <= bounds.x + bounds.width && y <= bounds.y + bounds.height;
}

// Every node placed once inside the bounds at its own size, every edge routed inside them from its tail box
// to its head box.
void expect_Laid(ILayoutResult* result, CTestGraph& graph) {
    // An ASSERT in here leaves only this helper; the calling test records the failure and runs on.
    CanvasRect bounds{};
    ASSERT_EQ(result->get_Bounds(&bounds), S_OK);
    ULONG count = 0;
    const CPositionRecord* places = nullptr;
    ASSERT_EQ(result->get_Nodes(&count, &places), S_OK);
    ASSERT_EQ(count, graph.records().size());
    for (ULONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Compares addresses, not contents: each place has to point at the graph's own record, in
        // the order in which the graph lists its nodes.
        EXPECT_EQ(places[i].node, &graph.records()[i]);
        EXPECT_TRUE(inside(bounds, places[i].x, places[i].y));
        // Together with the top left corner checked above, this puts the whole box inside the
        // bounds.
        EXPECT_TRUE(
            inside(bounds, places[i].x + places[i].node->width, places[i].y + places[i].node->height));
    }
    const CRouteRecord* routes = nullptr;
    ASSERT_EQ(result->get_Edges(&count, &routes), S_OK);
    ASSERT_EQ(count, graph.links().size());
    for (ULONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(routes[i].edge, &graph.links()[i]);
        // A route needs at least a start and an end.
        ASSERT_GE(routes[i].count, 2);
        for (int p = 0; p < routes[i].count; ++p)
            EXPECT_TRUE(inside(bounds, routes[i].points[p].x, routes[i].points[p].y));
    }
}

// The reader uses the first six words of a node line, yet the label after them still has to split
// properly, because an open quote fails the whole text. The edge line has words left over after
// its four points, and these are ignored.
TEST(PlainReader, ReadsGraphNodesAndEdges) {
    CPlainLayout layout;
    ASSERT_EQ(read_Plain("graph 1 2.5 3\n"
                         "node n0 1.25 2.75 1 0.5 \"a \\\"b\\\"\" solid box black lightgrey\n"
                         "node n1 1.25 0.25 1 0.5 \"\" solid box black lightgrey\n"
                         "edge n0 n1 4 1.25 2.5 1.25 2.2 1.25 1.9 1.25 0.5 solid black\n"
                         "stop\n",
                         layout),
              S_OK);
    EXPECT_DOUBLE_EQ(layout.width, 2.5);
    EXPECT_DOUBLE_EQ(layout.height, 3);
    ASSERT_EQ(layout.nodes.size(), 2u);
    EXPECT_EQ(layout.nodes[1].name, "n1");
    EXPECT_DOUBLE_EQ(layout.nodes[1].centre.y, 0.25);
    ASSERT_EQ(layout.edges.size(), 1u);
    ASSERT_EQ(layout.edges[0].points.size(), 4u);
    EXPECT_DOUBLE_EQ(layout.edges[0].points[3].y, 0.5);
}

// Each text breaks one rule, and the rest of it is well formed. In the case with too few points
// the line has 8 words, which leaves room for (8 - 4) / 2 = 2 points where 3 are counted.
TEST(PlainReader, RefusesBrokenLayouts) {
    const char* cases[] = {
        "",                                                 // nothing
        "node n0 1 1 1 1\nstop\n",                          // no graph line first
        "graph 1 2\nstop\n",                                // short graph line
        "graph 1 -2 3\nstop\n",                             // negative size
        "graph 1 2 3\nnode n0 1 x 1 1\nstop\n",             // a word for a number
        "graph 1 2 3\nnode n0 1 1 nan 1\nstop\n",           // not finite
        "graph 1 2 3\nedge n0 n1 3 1 1 2 2\nstop\n",        // fewer points than counted
        "graph 1 2 3\nedge n0 n1 99999999999 1 1\nstop\n",  // a count far beyond the line
        "graph 1 2 3\nedge n0 n1 1.5 1 1 2 2\nstop\n",      // a count that is no integer
        "graph 1 2 3\nnode \"n0 1 1 1 1\nstop\n",           // an open quote
        "graph 1 2 3\nnode n0 1 1 1 1\n",                   // no stop
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CPlainLayout layout;
        EXPECT_EQ(read_Plain(text, layout), E_FAIL);
    }
}

// Checks the change from inches with y upwards to chart units with y downwards, then the lookups
// by node and edge, how long the lists keep their records valid, and the failures. The numbers
// below all follow from 500 units to the inch.
TEST(LayoutResult, PlacesTopLeftWithYDownwardsAndFailsOnAMissingNode) {
    CTestGraph graph({{1000, 500}, {500, 250}}, {{0, 1}});
    CPlainLayout plain;
    ASSERT_EQ(read_Plain("graph 1 4 3\nnode n0 2 2.5 2 1\nnode n1 1 0.25 1 0.5\n"
                         "edge n0 n1 2 2 2 1 0.5\nstop\n",
                         plain),
              S_OK);
    ULONG count = 0;
    const CNodeRecord* nodes = nullptr;
    const CEdgeRecord* edges = nullptr;
    ULONG edgeCount = 0;
    graph.get_Nodes(&count, &nodes);
    graph.get_Edges(&edgeCount, &edges);
    ComPtr<ILayoutResult> result;
    ASSERT_EQ(make_LayoutResult(plain, nodes, count, edges, edgeCount, &result), S_OK);
    CanvasRect bounds{};
    result->get_Bounds(&bounds);
    // The graph line says 4 by 3 inches: 4 * 500 = 2000 and 3 * 500 = 1500.
    EXPECT_EQ(bounds.width, 2000);
    EXPECT_EQ(bounds.height, 1500);
    const CPositionRecord* places = nullptr;
    result->get_Nodes(&count, &places);
    // Centre (1000, 250) with y downwards, less half the box.
    EXPECT_EQ(places[0].x, 500);
    EXPECT_EQ(places[0].y, 0);
    EXPECT_EQ(places[1].x, 250);
    // The centre lies 0.25 inch, or 125 units, above the bottom edge, so at 1500 - 125 = 1375;
    // half the height of 250 is then taken off, which gives 1250.
    EXPECT_EQ(places[1].y, 1500 - 125 - 125);
    const CRouteRecord* routes = nullptr;
    result->get_Edges(&count, &routes);
    ASSERT_EQ(routes[0].count, 2);
    // The last point is (1, 0.5) inches: x is 1 * 500 and y is (3 - 0.5) * 500 = 1250, which is
    // the top edge of the second box.
    EXPECT_EQ(routes[0].points[1].x, 500);
    EXPECT_EQ(routes[0].points[1].y, 1250);
    // Looked up by node and by edge in either direction, in the order asked; unknown ones left out.
    void* stranger = &count;
    // The address of a local variable, so it can match no node of the graph.
    ComPtr<INodeList> asked;
    // The list needs no owner here, since the pointers in it lead to tags of the graph, which
    // outlives the list.
    ASSERT_EQ((make_StoredList<INodeList, INodeEnum>(
                  &asked, nullptr, std::vector<void*>{graph.node(1), stranger, graph.node(0)})),
              S_OK);
    ComPtr<IPositionList> found;
    ASSERT_EQ(result->get_NodesOf(&found, asked.Get()), S_OK);
    EXPECT_EQ(items_Of<const CPositionRecord*>(found.Get()),
              (std::vector<const CPositionRecord*>{&places[1], &places[0]}));
    const CPositionRecord* item = nullptr;
    // Items count from 1 and two places were found, so 0 and 3 are the nearest indexes on either
    // side of the valid range.
    EXPECT_EQ(found->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(found->get_Item(3, &item), E_FAIL);
    ComPtr<IEdgeList> pairs;
    // The graph links node 0 to node 1, while the first pair asks from 1 to 0 and still has to
    // find that route. The elements are whole records here, so the list hands out addresses within
    // its own store.
    ASSERT_EQ(
        (make_StoredList<IEdgeList, IEdgeEnum>(
            &pairs, nullptr, std::vector<CEdgeRecord>{{graph.node(1), graph.node(0)}, {stranger, stranger}})),
        S_OK);
    ComPtr<IRouteList> routed;
    ASSERT_EQ(result->get_EdgesOf(&routed, pairs.Get()), S_OK);
    EXPECT_EQ(items_Of<const CRouteRecord*>(routed.Get()), (std::vector<const CRouteRecord*>{&routes[0]}));
    // The lists keep the result alive.
    ComPtr<IRouteEnum> walk;
    // The enumerator holds the list's store and the store holds the result. Once the three
    // pointers below are cleared, that chain alone keeps the route records valid, so reading
    // last->count after Next tests it.
    ASSERT_EQ(routed->get_Enum(&walk), S_OK);
    result = nullptr;
    found = nullptr;
    routed = nullptr;
    const CRouteRecord* last = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(1, &last, &fetched), S_OK);
    EXPECT_EQ(last->count, 2);
    EXPECT_EQ(result.Get(), nullptr);
    // The first result was let go above, so the argument checks need a new one.
    EXPECT_EQ(make_LayoutResult(plain, nodes, count, edges, edgeCount, &result), S_OK);
    EXPECT_EQ(result->get_NodesOf(nullptr, asked.Get()), E_POINTER);
    EXPECT_EQ(result->get_NodesOf(&found, nullptr), E_INVALIDARG);
    EXPECT_EQ(result->get_EdgesOf(&routed, nullptr), E_INVALIDARG);

    // read_Plain empties plain before it reads, so n1 and the edge of the earlier text are gone.
    // Two nodes and one edge are still passed to make_LayoutResult, which has to refuse rather
    // than leave a node without a place.
    ASSERT_EQ(read_Plain("graph 1 4 3\nnode n0 2 2.5 2 1\nstop\n", plain), S_OK);
    EXPECT_EQ(make_LayoutResult(plain, nodes, 2, edges, edgeCount, &result), E_FAIL);
}

// Sizes and distances are divided by 500 to give inches: 1000 by 500 becomes 2 by 1, and the
// distances 200 and 100 become a nodesep of 0.4 and a ranksep of 0.2. The settings name no
// orientation, so the last check also fixes the default as downwards.
TEST(LayoutDot, NodesInInchesAndEdgesByIndex) {
    CTestGraph graph({{1000, 500}, {250, 250}}, {{0, 1}, {0, 1}});
    ULONG count = 0, edgeCount = 0;
    const CNodeRecord* nodes = nullptr;
    const CEdgeRecord* edges = nullptr;
    graph.get_Nodes(&count, &nodes);
    graph.get_Edges(&edgeCount, &edges);
    const std::string dot = write_LayoutDot(nodes, count, edges, edgeCount, CDotSettings{200, 100});
    EXPECT_NE(dot.find("nodesep=0.400000, ranksep=0.200000"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n0 [width=2.000000, height=1.000000];"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n1 [width=0.500000, height=0.500000];"), std::string::npos) << dot;
    // Duplicate edges stay.
    EXPECT_NE(dot.find("n0 -> n1;\nn0 -> n1;\n"), std::string::npos) << dot;
    // Downwards is Graphviz's own direction: no rank direction.
    EXPECT_EQ(dot.find("rankdir"), std::string::npos) << dot;
}

// Checks each orientation twice: in the text written for dot, and in the places that come back
// from a real run, where a wrong turn would show even if the text looked right.
TEST(Layouters, DotTurnsTheGenerationsWithTheOrientation) {
    TAV_NEED_TOOLS("dot");
    // A parent above its two children when downwards; the children side by side.
    CTestGraph graph({{1000, 400}, {600, 300}, {600, 300}}, {{0, 1}, {0, 2}});
    ULONG count = 0, edgeCount = 0;
    const CNodeRecord* nodes = nullptr;
    const CEdgeRecord* edges = nullptr;
    graph.get_Nodes(&count, &nodes);
    graph.get_Edges(&edgeCount, &edges);
    // The child's offset from the parent's box along the generations: (dx, dy) signs.
    const struct {
        LONG orientation;
        // The text expected in the dot source, or null when no rank direction may be written at
        // all. The values 7 and -1 lie outside 0 to 3 and have to behave like 2.
        const char* rankdir;
        int dx, dy;
    } rows[] = {{0, "rankdir=BT", 0, -1}, {1, "rankdir=LR", 1, 0}, {2, nullptr, 0, 1},
                {3, "rankdir=RL", -1, 0}, {7, nullptr, 0, 1},      {-1, nullptr, 0, 1}};
    ComPtr<ILayouter> layouter;
    ASSERT_EQ(CreateDotLayouter(&layouter), S_OK);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        const std::string dot =
            write_LayoutDot(nodes, count, edges, edgeCount, CDotSettings{200, 200, row.orientation});
        // With a null rankdir the search is for the bare word, and it has to find nothing;
        // otherwise the exact setting has to be found. One comparison covers both.
        EXPECT_EQ(dot.find(row.rankdir ? row.rankdir : "rankdir") != std::string::npos,
                  row.rankdir != nullptr)
            << dot;
        ComPtr<CDistance> settings = com::make_object<CDistance>();
        settings->orientation = row.orientation;
        ComPtr<ILayoutResult> result;
        ASSERT_EQ(layouter->Layout(&result, &graph, settings.Get()), S_OK);
        expect_Laid(result.Get(), graph);
        const CPositionRecord* places = nullptr;
        // count goes back into write_LayoutDot for the next row; it stays at 3 because there is
        // one place for each node.
        result->get_Nodes(&count, &places);
        const CPositionRecord& parent = places[0];
        for (int child = 1; child <= 2; ++child) {
            const CPositionRecord& c = places[child];
            // Wholly beyond the parent's box in the direction of the generations.
            if (row.dy > 0) {
                // 400 is the parent's height, so the child's top edge may touch the parent's
                // bottom edge but not overlap it.
                EXPECT_GE(c.y, parent.y + 400);
            }
            if (row.dy < 0) {
                // Upwards it is the child's bottom edge that counts, so the child's own height of
                // 300 is added.
                EXPECT_LE(c.y + 300, parent.y);
            }
            if (row.dx > 0) {
                // 1000 is the parent's width: the child begins at or beyond its right edge.
                EXPECT_GE(c.x, parent.x + 1000);
            }
            if (row.dx < 0) {
                // 600 is the child's width: its right edge ends at or before the parent's left
                // edge.
                EXPECT_LE(c.x + 600, parent.x);
            }
        }
        // The children stand side by side across the generations.
        EXPECT_EQ(row.dy != 0 ? places[1].y : places[1].x, row.dy != 0 ? places[2].y : places[2].x);
    }
}

// Nodes 0 and 1 are the partners, 2 is the family, 3 to 5 are the children and 6 has no edge. The
// link from 2 to 5 is given twice and needs two routes, because expect_Laid wants one route per
// link.
TEST(Layouters, DotPlacesEveryNodeAndRoutesEveryEdgeInsideTheBounds) {
    TAV_NEED_TOOLS("dot");
    // A family: two partners, their family, three children, one child twice linked; and a lone node.
    CTestGraph graph({{1000, 400}, {1000, 400}, {300, 200}, {900, 400}, {900, 600}, {900, 400}, {700, 300}},
                     {{0, 2}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 5}});
    ComPtr<ILayouter> layouter;
    ASSERT_EQ(CreateDotLayouter(&layouter), S_OK);
    ComPtr<CDistance> settings = com::make_object<CDistance>();
    ComPtr<ILayoutResult> result;
    ASSERT_EQ(layouter->Layout(&result, &graph, settings.Get()), S_OK);
    expect_Laid(result.Get(), graph);
    // dot ranks downwards: the family below its partners, the children below it.
    ULONG count = 0;
    const CPositionRecord* places = nullptr;
    result->get_Nodes(&count, &places);
    // 400 and 200 are the heights of nodes 0 and 2. The comparison is strict, so there has to be a
    // gap between the ranks.
    EXPECT_LT(places[0].y + 400, places[2].y);
    EXPECT_LT(places[2].y + 200, places[4].y);
}

// Runs kinds 0 to 4 over a small chain of nodes. The version and the layout are asked of the same
// object, through two interfaces.
TEST(Layouters, EveryKindLaysOutAndTellsItsVersion) {
    TAV_NEED_TOOLS("dot");
    CTestGraph graph({{500, 500}, {500, 500}, {500, 500}}, {{0, 1}, {1, 2}});
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CreateExeLayouter(&object, kind), S_OK);
        ComPtr<IRemoteVersion> version;
        ASSERT_EQ(object.As(&version), S_OK);
        // Four null pointers ask only whether Graphviz can be found.
        EXPECT_EQ(version->get_Version(nullptr, nullptr, nullptr, nullptr), S_OK);
        int major = 0;
        EXPECT_EQ(version->get_Version(&major, nullptr, nullptr, nullptr), S_OK);
        EXPECT_GE(major, 2);
        ComPtr<ILayouter> layouter;
        ASSERT_EQ(object.As(&layouter), S_OK);
        ComPtr<ILayoutResult> result;
        // Null settings have to be accepted as well.
        ASSERT_EQ(layouter->Layout(&result, &graph, nullptr), S_OK);
        expect_Laid(result.Get(), graph);
    }
    ComPtr<IUnknown> none;
    // 5 and -1 are the values just outside the valid kinds.
    EXPECT_EQ(CreateExeLayouter(&none, 5), E_INVALIDARG);
    EXPECT_EQ(CreateExeLayouter(&none, -1), E_INVALIDARG);
}

// Hides Graphviz by pointing PATH at a folder that does not exist. Making the layouters still has
// to succeed; only using them fails.
TEST(Layouters, WithoutGraphvizTheVersionAndTheLayoutFail) {
    tavtest::TestRegistry registry;
    const char* path = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    CTestGraph graph({{500, 500}}, {});
    ComPtr<IUnknown> object;
    // The outcomes are stored and asserted later: an ASSERT that failed before PATH is restored
    // would leave the test at once and hide the tools from the tests after it.
    const HRESULT created = CreateExeLayouter(&object, 0);
    ComPtr<ILayouter> dot;
    const HRESULT dotCreated = CreateDotLayouter(&dot);
    ComPtr<ILayoutResult> result;
    const HRESULT laid = dot ? dot->Layout(&result, &graph, nullptr) : E_FAIL;
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(created, S_OK);
    ComPtr<IRemoteVersion> version;
    ASSERT_EQ(object.As(&version), S_OK);
    // PATH is back by now, so an object made while Graphviz could not be found is expected to go
    // on failing.
    EXPECT_TRUE(FAILED(version->get_Version(nullptr, nullptr, nullptr, nullptr)));
    ASSERT_EQ(dotCreated, S_OK);
    EXPECT_TRUE(FAILED(laid));
    // A failed layout must not leave a result behind.
    EXPECT_EQ(result, nullptr);
}

}  // namespace
