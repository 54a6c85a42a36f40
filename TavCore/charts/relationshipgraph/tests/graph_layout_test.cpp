// The layout context's choice of layouter, the hit-test index over placed boxes, and relationship paths
// across royal92's all-persons graph against a breadth-first search over the file's own links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>

#include "TavCore/charts/paths/CPathManager.h"
#include "TavCore/charts/relationshipgraph/CHitIndex.h"
#include "TavCore/charts/relationshipgraph/GraphDot.h"
#include "TavCore/charts/relationshipgraph/tests/Graph2Fixture.h"
#include "model/IObjectList.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/win/process.h"

namespace TavGraph {
namespace {

using com::ComPtr;

// Layouter factories that record what they were asked and answer as told.
struct Recorded {
    static inline int exeKind = -1;
    static inline bool exeKnowsVersion = true;
    static inline int dotMade = 0;
};

class CVersionLayouter final : public com::ComObject<ILayouter, IRemoteVersion> {
public:
    HRESULT Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings* settings) override {
        return com::make_object<fixture::CRowLayouter>()->Layout(out, graph, settings);
    }
    HRESULT get_Version(int*, int*, int*, bool*) override {
        return Recorded::exeKnowsVersion ? S_OK : E_FAIL;
    }
    HRESULT get_Path(const char16_t**) override { return E_NOTIMPL; }
};

HRESULT recording_Exe(IUnknown** out, int kind) {
    Recorded::exeKind = kind;
    *out = static_cast<ILayouter*>(com::make_object<CVersionLayouter>().Detach());
    return S_OK;
}

HRESULT recording_Dot(ILayouter** out) {
    ++Recorded::dotMade;
    return fixture::row_Dot(out);
}

// The nodes of the path the manager finds, end first.
HRESULT path_Nodes(CPathManager& paths, IUnknown* first, IUnknown* second, std::vector<CGraph2Node*>& nodes) {
    ComPtr<IPath> path;
    ComPtr<IPathNodeList> list;
    HRESULT hr = paths.get_Path(&path, first, second);
    if (SUCCEEDED(hr)) hr = path->get_Nodes(&list);
    nodes = nodes_Of(list.Get());
    return hr;
}

class CMode final : public com::ComObject<ILayoutSettings> {
public:
    explicit CMode(LONG mode, HRESULT answer = S_OK) : mode_(mode), answer_(answer) {}
    HRESULT get_LayoutMode(LONG* mode) override {
        *mode = mode_;
        return answer_;
    }
    HRESULT get_NodeDistance(LONG* x, LONG* y) override {
        *x = *y = 200;
        return S_OK;
    }
    HRESULT get_LayoutValue(LONG* value) override {
        *value = 2;
        return S_OK;
    }

private:
    LONG mode_;
    HRESULT answer_;
};

TEST(GraphContext, LayoutModeChoosesTheProgramAndAnUnknownVersionFallsBackToDot) {
    const struct {
        LONG mode;
        HRESULT answer;
        int kind;
    } modes[] = {{0, S_OK, 0}, {1, S_OK, 1}, {2, S_OK, 2},  {3, S_OK, 4},
                 {4, S_OK, 3}, {5, S_OK, 0}, {-1, S_OK, 0}, {3, E_FAIL, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        CGraphContext2 context(fixture::unmeasured_Builder(),
                               CLayouterFactories{recording_Exe, recording_Dot});
        ComPtr<CMode> settings = com::make_object<CMode>(m.mode, m.answer);
        Recorded::dotMade = 0;
        ComPtr<ILayouter> layouter;
        ASSERT_EQ(context.get_Layouter(&layouter, settings.Get()), S_OK);
        EXPECT_EQ(Recorded::exeKind, m.kind);
        EXPECT_EQ(Recorded::dotMade, 0);
    }
    Recorded::exeKnowsVersion = false;
    CGraphContext2 context(fixture::unmeasured_Builder(), CLayouterFactories{recording_Exe, recording_Dot});
    Recorded::dotMade = 0;
    ComPtr<ILayouter> layouter;
    EXPECT_EQ(context.get_Layouter(&layouter, nullptr), S_OK);
    EXPECT_EQ(Recorded::dotMade, 1);
    Recorded::exeKnowsVersion = true;
}

TEST(GraphContext, NodesWithoutEdgesAreLaidOutWithNoEdge) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(2, {})));
    auto builder = fixture::unmeasured_Builder();
    builder->add_PersonNode(tree.person(1)->person_Face());
    builder->add_PersonNode(tree.person(2)->person_Face());
    CGraphContext2 context(std::move(builder), fixture::row_Layouters());
    ASSERT_EQ(context.init(nullptr), S_OK);
    ULONG count = 9;
    const CEdgeRecord* edges = nullptr;
    context.get_Edges(&count, &edges);
    EXPECT_EQ(count, 0u);
    const CPositionRecord* places = nullptr;
    context.get_Positions(&count, &places);
    EXPECT_EQ(count, 2u);
    com::ComPtr<IPerson> found;
    EXPECT_EQ(context.find_Person(2, &found), S_OK);
    EXPECT_EQ(found.Get(), tree.person(2)->person_Face());
    EXPECT_EQ(context.find_Person(3, &found), E_FAIL);
    EXPECT_EQ(found, nullptr);
}

TEST(HilbertKey, FollowsTheCurve) {
    // Order 1: the four quadrants in curve order; order 2 starts down the left column.
    EXPECT_EQ(CHitIndex::hilbert_Key(0, 0, 1), 0u);
    EXPECT_EQ(CHitIndex::hilbert_Key(0, 1, 1), 1u);
    EXPECT_EQ(CHitIndex::hilbert_Key(1, 1, 1), 2u);
    EXPECT_EQ(CHitIndex::hilbert_Key(1, 0, 1), 3u);
    EXPECT_EQ(CHitIndex::hilbert_Key(1, 0, 2), 1u);
    EXPECT_EQ(CHitIndex::hilbert_Key(3, 0, 2), 15u);
    // Neighbouring keys are neighbouring cells all along an order-4 curve.
    std::vector<std::pair<int, int>> cells(256);
    for (uint32_t x = 0; x < 16; ++x)
        for (uint32_t y = 0; y < 16; ++y)
            cells[CHitIndex::hilbert_Key(x, y, 4)] = {static_cast<int>(x), static_cast<int>(y)};
    for (std::size_t k = 1; k < cells.size(); ++k)
        EXPECT_EQ(
            std::abs(cells[k].first - cells[k - 1].first) + std::abs(cells[k].second - cells[k - 1].second),
            1)
            << k;
}

// Boxes of a context over persons of a small file, placed by hand.
class HitIndex : public ::testing::Test {
protected:
    void place(const std::vector<CanvasRect>& boxes, CanvasRect bounds) {
        // The nodes hold persons of the tree read before: they go first.
        index.clear();
        context.reset();
        ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(static_cast<int>(boxes.size()), {})));
        auto builder = fixture::unmeasured_Builder();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            builder->add_PersonNode(tree.person(static_cast<LONG>(i + 1))->person_Face());
        context = std::make_unique<CGraphContext2>(std::move(builder), fixture::row_Layouters());
        fixture::CRowLayouter::bounds = bounds;
        ASSERT_EQ(context->init(nullptr), S_OK);
        fixture::CRowLayouter::bounds = CanvasRect{0, 0, 0, 0};
        // Move the row's records to the boxes asked for.
        ULONG count = 0;
        const CPositionRecord* places = nullptr;
        context->get_Positions(&count, &places);
        for (ULONG i = 0; i < count; ++i) {
            auto& place = const_cast<CPositionRecord&>(places[i]);
            auto& node = const_cast<CNodeRecord&>(*place.node);
            place.x = boxes[i].x;
            place.y = boxes[i].y;
            node.width = boxes[i].width;
            node.height = boxes[i].height;
        }
        index.build(*context);
    }
    LONG hit(LONG x, LONG y, HRESULT* answer = nullptr) {
        ComPtr<IPerson> person;
        const HRESULT hr = index.query(x, y, IID_PPV_ARGS(&person));
        if (answer) *answer = hr;
        return person ? fixture::id_Of(person.Get()) : 0;
    }

    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    std::unique_ptr<CGraphContext2> context;
    CHitIndex index;
};

TEST_F(HitIndex, InnerEntriesByFanOut) {
    const struct {
        int leaves;
        int inner;
    } cases[] = {{0, 1}, {1, 1}, {5, 1}, {6, 3}, {25, 6}, {26, 9}, {126, 35}};
    for (const auto& c : cases)
        EXPECT_EQ(CHitIndex::inner_Entries(c.leaves, 5), c.inner) << c.leaves;
}

TEST_F(HitIndex, BuiltTreesHaveTheirInnerEntries) {
    std::vector<CanvasRect> boxes;
    for (int i = 0; i < 26; ++i)
        boxes.push_back(CanvasRect{(i % 6) * 100, (i / 6) * 100, 80, 80});
    place(boxes, CanvasRect{0, 0, 600, 500});
    EXPECT_EQ(index.leaf_Count(), 26);
    EXPECT_EQ(index.inner_Count(), 9);
    // Every box is found at its own top-left corner, and nothing in the gaps.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(hit(boxes[i].x, boxes[i].y), i + 1) << i;
    HRESULT answer = S_OK;
    EXPECT_EQ(hit(90, 90, &answer), 0);
    EXPECT_EQ(answer, S_FALSE);
}

TEST_F(HitIndex, BoxEdgesOverlapsAndEmptyBounds) {
    // Box 1 at (0, 0, 100, 50), box 2 overlapping its right half; five boxes make one inner entry.
    place({{0, 0, 100, 50}, {50, 0, 100, 50}, {300, 300, 10, 10}, {400, 0, 10, 10}, {0, 400, 10, 10}},
          CanvasRect{0, 0, 410, 410});
    EXPECT_EQ(index.inner_Count(), 1);
    const struct {
        LONG x, y;
        LONG found;
    } points[] = {
        {0, 0, 1},      // the top-left corner belongs to the box
        {10, 49, 1},    // the last row inside
        {10, 50, 0},    // the bottom edge does not
        {149, 10, 2},   // the last column of box 2
        {150, 10, 0},   // its right edge does not
        {309, 309, 3},  // inside box 3
        {310, 305, 0},  // box 3's right edge
        {-1, 0, 0},     // left of everything
    };
    for (const auto& p : points)
        EXPECT_EQ(hit(p.x, p.y), p.found) << p.x << "," << p.y;
    // Where the two overlap, one of them answers (the earlier along the curve).
    const LONG both = hit(75, 10);
    EXPECT_TRUE(both == 1 || both == 2);
    // An interface no person answers: the refusal comes back.
    ComPtr<IFamily> family;
    EXPECT_EQ(index.query(10, 10, IID_PPV_ARGS(&family)), E_NOINTERFACE);

    // Bounds of no width or height put every box into one cell without dividing by zero.
    place({{0, 0, 0, 0}, {0, 0, 0, 0}}, CanvasRect{0, 0, 0, 0});
    HRESULT answer = S_OK;
    EXPECT_EQ(hit(0, 0, &answer), 0);
    EXPECT_EQ(answer, S_FALSE);
}

TEST(HitIndexEmpty, AnEmptyChartAnswersSFalse) {
    CGraphContext2 context(fixture::unmeasured_Builder(), fixture::row_Layouters());
    ASSERT_EQ(context.init(nullptr), S_OK);
    CHitIndex index;
    index.build(context);
    EXPECT_EQ(index.inner_Count(), 1);
    ComPtr<IPerson> person;
    EXPECT_EQ(index.query(0, 0, IID_PPV_ARGS(&person)), S_FALSE);
}

// Breadth-first distances over the file's own HUSB, WIFE and CHIL links: persons and families as vertices.
struct FileLinks {
    std::map<std::string, std::vector<std::string>> links;

    explicit FileLinks(const std::string& path) {
        std::ifstream file(path);
        std::string line, family;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("0 ", 0) == 0) {
                const std::size_t end = line.find(' ', 2);
                family = end != std::string::npos && line.compare(end + 1, std::string::npos, "FAM") == 0
                             ? line.substr(2, end - 2)
                             : "";
            } else if (!family.empty()) {
                for (const char* tag : {"1 HUSB ", "1 WIFE ", "1 CHIL "})
                    if (line.rfind(tag, 0) == 0) {
                        const std::string person = line.substr(7);
                        links[family].push_back(person);
                        links[person].push_back(family);
                    }
            }
        }
    }

    // Vertices on the shortest path, both ends counted; 0 when unreachable.
    int path_Length(const std::string& from, const std::string& to) const {
        std::map<std::string, int> seen{{from, 1}};
        std::deque<std::string> queue{from};
        while (!queue.empty()) {
            const std::string at = queue.front();
            queue.pop_front();
            if (at == to) return seen[at];
            const auto found = links.find(at);
            if (found == links.end()) continue;
            for (const std::string& next : found->second)
                if (seen.emplace(next, seen[at] + 1).second) queue.push_back(next);
        }
        return 0;
    }
};

TEST(RelationshipPaths, RoyalPairsMatchABreadthFirstSearch) {
    const std::string path = fixture::testdata() + "/gedcom/royal92.ged";
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read(path));
    auto builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(6, tree.face.Get());
    CGraphContext2 context(std::move(builder), fixture::row_Layouters());
    ASSERT_EQ(context.init(nullptr), S_OK);
    const FileLinks links(path);
    CPathManager paths;
    paths.set_Context(&context);
    // Pairs across the file; a pair that no chain joins must be refused, a joined one found as short.
    const LONG pairs[][2] = {{1, 2},    {1, 3},     {1, 52}, {1, 1000}, {10, 2000}, {65, 1200},
                             {3010, 1}, {500, 501}, {1, 1},  {2500, 7}, {42, 2999}, {1500, 1501}};
    int joined = 0;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair[0]) + " to " + std::to_string(pair[1]));
        core::CPerson* a = tree.person(pair[0]);
        core::CPerson* b = tree.person(pair[1]);
        ASSERT_TRUE(a && b);
        const int expected =
            links.path_Length("@I" + std::to_string(pair[0]) + "@", "@I" + std::to_string(pair[1]) + "@");
        std::vector<CGraph2Node*> nodes;
        const HRESULT hr = path_Nodes(paths, a->person_Face(), b->person_Face(), nodes);
        if (expected == 0) {
            EXPECT_EQ(hr, E_INVALIDARG);
            continue;
        }
        ++joined;
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(static_cast<int>(nodes.size()), expected);
        // End first, start last, each step a link of the graph.
        EXPECT_EQ(nodes.front()->object(), b->person_Face());
        EXPECT_EQ(nodes.back()->object(), a->person_Face());
    }
    EXPECT_GE(joined, 8);
    // The same object at both ends is one node; a new second object reuses the tree.
    std::vector<CGraph2Node*> nodes;
    ASSERT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), tree.person(1)->person_Face(), nodes), S_OK);
    EXPECT_EQ(nodes.size(), 1u);
    const int trees = paths.tree_Builds();
    ASSERT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), tree.person(2)->person_Face(), nodes), S_OK);
    EXPECT_EQ(paths.tree_Builds(), trees);
    EXPECT_EQ(paths.graph_Builds(), 1);
}

TEST(RelationshipPaths, OneIntermediateNodeAndObjectsOutsideTheGraph) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    // 1 + 2 have 3; 4 stands alone.
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(4, {{1, 2, {3}}})));
    auto builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(1, tree.person(1)->person_Face());
    builder->add_PersonNode(tree.person(4)->person_Face());
    CGraphContext2 context(std::move(builder), fixture::row_Layouters());
    ASSERT_EQ(context.init(nullptr), S_OK);
    CPathManager paths;
    std::vector<CGraph2Node*> nodes;
    EXPECT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), tree.person(3)->person_Face(), nodes), E_FAIL);
    paths.set_Context(&context);
    ASSERT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), tree.person(3)->person_Face(), nodes), S_OK);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(fixture::label_Of(nodes[0]), "P3");
    EXPECT_EQ(fixture::label_Of(nodes[1]), "F1-2");
    EXPECT_EQ(fixture::label_Of(nodes[2]), "P1");
    // Separate parts, and a start or end that is no node of the graph.
    com::ComPtr<IFamilyTree> other;
    ASSERT_EQ(CreateFamilyTreeW(&other), S_OK);
    EXPECT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), tree.person(4)->person_Face(), nodes),
              E_INVALIDARG);
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(path_Nodes(paths, other.Get(), tree.person(1)->person_Face(), nodes), E_INVALIDARG);
    EXPECT_EQ(path_Nodes(paths, tree.person(1)->person_Face(), nullptr, nodes), E_INVALIDARG);
}

TEST(RelationshipPaths, ThePathAsListsOfNodesAndEdges) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(3, {{1, 2, {3}}})));
    auto builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(1, tree.person(1)->person_Face());
    auto context = std::make_unique<CGraphContext2>(std::move(builder), fixture::row_Layouters());
    ASSERT_EQ(context->init(nullptr), S_OK);
    auto paths = std::make_unique<CPathManager>();
    paths->set_Context(context.get());
    ComPtr<IPath> path;
    ASSERT_EQ(paths->get_Path(&path, tree.person(1)->person_Face(), tree.person(3)->person_Face()), S_OK);
    ComPtr<IPathNodeList> nodes;
    ASSERT_EQ(path->get_Nodes(&nodes), S_OK);
    ComPtr<IEdgeList> edges;
    ASSERT_EQ(make_PathEdges(&edges, nodes.Get()), S_OK);
    // The lists hold what they point into: the manager may drop its graph and tree.
    paths.reset();
    LONG count = 0;
    ASSERT_EQ(nodes->get_Count(&count), S_OK);
    ASSERT_EQ(count, 3);
    CGraph2Node* node = nullptr;
    EXPECT_EQ(nodes->get_Item(0, &node), E_FAIL);
    EXPECT_EQ(nodes->get_Item(4, &node), E_FAIL);
    EXPECT_EQ(node, nullptr);
    // The enumerator: two, then the one left with S_FALSE; skipping past the end; a clone where it stands.
    ComPtr<IPathNodeEnum> walk;
    ASSERT_EQ(nodes->get_Enum(&walk), S_OK);
    CGraph2Node* two[2] = {};
    ULONG fetched = 0;
    ASSERT_EQ(walk->Next(2, two, &fetched), S_OK);
    EXPECT_EQ(fixture::label_Of(two[0]), "P3");
    EXPECT_EQ(fixture::label_Of(two[1]), "F1-2");
    ComPtr<IPathNodeEnum> clone;
    ASSERT_EQ(walk->Clone(&clone), S_OK);
    EXPECT_EQ(walk->Next(2, two, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(fixture::label_Of(two[0]), "P1");
    ASSERT_EQ(clone->Next(1, two, &fetched), S_OK);
    EXPECT_EQ(fixture::label_Of(two[0]), "P1");
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    EXPECT_EQ(walk->Reset(), S_OK);
    EXPECT_EQ(walk->Skip(3), S_OK);
    // As IObjectList a node is its person or family.
    ComPtr<IObjectList> objects;
    ASSERT_EQ(nodes.As(&objects), S_OK);
    ComPtr<IUnknown> first;
    ASSERT_EQ(objects->get_Item(1, &first), S_OK);
    EXPECT_EQ(fixture::id_Of(first.Get()), 3);
    // Two edges in path order, each node with the one after it.
    ASSERT_EQ(edges->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    const std::vector<CGraph2Node*> order = nodes_Of(nodes.Get());
    for (LONG i = 1; i <= count; ++i) {
        const CEdgeRecord* edge = nullptr;
        ASSERT_EQ(edges->get_Item(i, &edge), S_OK);
        EXPECT_EQ(edge->from, order[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(edge->to, order[static_cast<std::size_t>(i)]);
    }
    // One node: no edges.
    paths = std::make_unique<CPathManager>();
    paths->set_Context(context.get());
    ASSERT_EQ(paths->get_Path(&path, tree.person(2)->person_Face(), tree.person(2)->person_Face()), S_OK);
    ASSERT_EQ(path->get_Nodes(&nodes), S_OK);
    ASSERT_EQ(make_PathEdges(&edges, nodes.Get()), S_OK);
    ASSERT_EQ(edges->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(GraphContext, PlacesAsAListThatHoldsTheLayout) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(3, {{1, 2, {3}}})));
    auto builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(1, tree.person(1)->person_Face());
    auto context = std::make_unique<CGraphContext2>(std::move(builder), fixture::row_Layouters());
    ComPtr<IPositionList> list;
    EXPECT_EQ(context->get_Nodes(&list), E_FAIL);
    // Before a layout the lookups have no result to ask.
    ComPtr<INodeList> asked;
    ASSERT_EQ((TavLayout::make_StoredList<INodeList, INodeEnum>(&asked, nullptr, std::vector<void*>{})),
              S_OK);
    EXPECT_EQ(context->get_NodesOf(&list, asked.Get()), E_FAIL);
    ComPtr<IRouteList> routes;
    EXPECT_EQ(context->get_EdgesOf(&routes, nullptr), E_FAIL);
    ASSERT_EQ(context->init(nullptr), S_OK);
    ASSERT_EQ(context->get_Nodes(&list), S_OK);
    ULONG placed = 0;
    const CPositionRecord* records = nullptr;
    ASSERT_EQ(context->get_Positions(&placed, &records), S_OK);
    ASSERT_EQ(placed, 4u);
    // The list outlives the context: it holds the result whose records it hands out.
    context.reset();
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4);
    const CPositionRecord* record = nullptr;
    EXPECT_EQ(list->get_Item(0, &record), E_FAIL);
    EXPECT_EQ(list->get_Item(5, &record), E_FAIL);
    ASSERT_EQ(list->get_Item(4, &record), S_OK);
    EXPECT_EQ(record, records + 3);
    ComPtr<IPositionEnum> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    const CPositionRecord* all[5] = {};
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(5, all, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 4u);
    for (ULONG i = 0; i < fetched; ++i)
        EXPECT_EQ(all[i], records + i);
}

}  // namespace
}  // namespace TavGraph

namespace TavGraph {
namespace {

TEST(GraphDot, NodesInInchesEdgesByAddress) {
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(3, {{1, 2, {3}}})));
    auto builder = fixture::unmeasured_Builder();
    builder->add_PersonNode(tree.person(1)->person_Face());
    CGraphContext2 alone(std::move(builder), fixture::row_Layouters());
    alone.make_Records();
    // A graph without edges still ends with the edge comment and the brace.
    const std::string empty = make_GraphDot(&alone);
    EXPECT_EQ(empty.substr(0, 21), "digraph {\n/* nodes */");
    EXPECT_EQ(empty.substr(empty.size() - 14), "/* edges */\n}\n");

    builder = fixture::unmeasured_Builder();
    CGraphTypes(*builder).create(1, tree.person(1)->person_Face());
    CGraphContext2 context(std::move(builder), fixture::row_Layouters());
    context.make_Records();
    ULONG count = 0;
    const CNodeRecord* nodes = nullptr;
    context.get_Nodes(&count, &nodes);
    const_cast<CNodeRecord*>(nodes)[0].width = 1000;
    const_cast<CNodeRecord*>(nodes)[0].height = 500;
    const std::string path = folder.path("chart.dot");
    ASSERT_EQ(write_GraphDot(&context, text::from_Utf8(path).c_str()), S_OK);
    std::ifstream file(path);
    const std::string dot((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(dot.find("[width=2.000000, height=1.000000];\n"), std::string::npos) << dot;
    EXPECT_EQ(std::count(dot.begin(), dot.end(), '>'), 3);
    EXPECT_EQ(write_GraphDot(&context, u"/nonexistent/folder/chart.dot"), E_FAIL);

    // Graphviz reads it back with as many nodes and edges.
    TAV_NEED_TOOLS("dot");
    const std::string plain = folder.path("chart.plain");
    ASSERT_EQ(tavtest::run_System(("dot -Tplain -o " + plain + " " + path).c_str()), 0);
    std::ifstream layout(plain);
    std::string line;
    int laidNodes = 0, laidEdges = 0;
    while (std::getline(layout, line)) {
        laidNodes += line.rfind("node ", 0) == 0;
        laidEdges += line.rfind("edge ", 0) == 0;
    }
    EXPECT_EQ(laidNodes, 4);
    EXPECT_EQ(laidEdges, 3);
}

}  // namespace
}  // namespace TavGraph
