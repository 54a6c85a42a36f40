// Whole charts of the shared family files in every kind, with every composer of both sets and both
// layouters, judged by their geometry: no two boxes of a partial tree overlap, every box lies in the chart,
// each person is expanded once per pass and children and families follow the model's orders. Generated
// lines of 100,000 generations are laid out, drawn and searched without exhausting the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/Connectors.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/persons/CFamily.h"

namespace TavGraph {
namespace {

bool inside(const CanvasRect& outer, const CanvasRect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
           r.y + r.height <= outer.y + outer.height;
}

// A box for a fault message: where it lies, its kind and its generation.
std::string describe(CGraphNode* node) {
    const CanvasRect& r = node->rect();
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + " kind " + std::to_string(static_cast<int>(node->kind)) + " depth " +
           std::to_string(node->depth);
}

// The first pair of overlapping boxes, by a sweep along x; empty when none overlap.
std::string overlap(std::vector<CGraphNode*> nodes) {
    std::sort(nodes.begin(), nodes.end(),
              [](CGraphNode* a, CGraphNode* b) { return a->rect().x < b->rect().x; });
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CanvasRect& a = nodes[i]->rect();
        for (std::size_t j = i + 1; j < nodes.size() && nodes[j]->rect().x < a.x + a.width; ++j) {
            const CanvasRect& b = nodes[j]->rect();
            if (b.y < a.y + a.height && a.y < b.y + b.height)
                return describe(nodes[i]) + " / " + describe(nodes[j]);
        }
    }
    return {};
}

// Checks one laid-out chart; the message names the first fault. The drawn boxes of different partial trees
// must not overlap either.
std::string judge(CGraphTree& chart, bool fan) {
    CChartRoot& root = *chart.root();
    for (CGraphNode* tree : root.partial_Trees()) {
        const std::vector<CGraphNode*> nodes = CChartGraph::collect_Subtree(tree);
        std::map<const core::CPerson*, int> expanded;
        for (CGraphNode* node : nodes) {
            if (!inside(root.bounds(), node->rect())) return "box outside the chart";
            if (node->kind != CNodeKind::family && node != tree && !node->children.empty())
                if (++expanded[node->person] > 1) return "person expanded twice";
            for (std::size_t i = 1; i < node->children.size(); ++i) {
                const CGraphNode* a = node->children[i - 1];
                const CGraphNode* b = node->children[i];
                if (node->kind == CNodeKind::family && order_PersonsBy(1, *b->person, *a->person) < 0)
                    return "children out of order";
                if (node->kind == CNodeKind::descendant && b->family && a->family &&
                    core::compare_Families(b->family, a->family) < 0)
                    return "families out of order";
            }
        }
        if (!fan) {
            const std::string pair = overlap(nodes);
            if (!pair.empty()) return "overlap " + pair;
        }
    }
    // The start boxes joined onto another tree's box are hidden.
    if (!fan) {
        std::vector<CGraphNode*> drawn;
        root.for_Each([&drawn](CGraphNode& node) {
            if (!(node.box->state_Flags() & CChartNode::kNotDrawn)) drawn.push_back(&node);
        });
        const std::string pair = overlap(drawn);
        if (!pair.empty()) return "overlap across trees " + pair;
    }
    return {};
}

struct FileCase {
    const char* file;
    LONG start;
    bool allLayouters;
};

class WholeCharts : public ::testing::TestWithParam<FileCase> {};

TEST_P(WholeCharts, EveryKindComposerAndLayouter) {
    const FileCase& c = GetParam();
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/" + c.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    core::CPerson* start = loaded.person(c.start);
    ASSERT_NE(start, nullptr);
    CGraphTree chart(loaded.face.Get());
    chart.config().fontFace = u"DejaVu Sans";
    if (!start->families().empty()) chart.remember_Family(start, start->families()[0]);
    for (int kind = 0; kind < kChartKinds; ++kind)
        for (int setA = 0; setA < 2; ++setA)
            for (int composer = 0; composer < kComposerCount; ++composer)
                for (int layouter = 0; layouter < (c.allLayouters || composer == 0 ? 2 : 1); ++layouter) {
                    chart.config().composer = get_Composer(composer, setA);
                    chart.config().layouterIndex = layouter;
                    ASSERT_EQ(chart.create_Chart(start, kind), S_OK) << kind << setA << composer;
                    EXPECT_EQ(chart.root()->is_FanSet(), composer >= 6);
                    EXPECT_EQ(judge(chart, composer >= 6), "")
                        << "kind " << kind << " set " << setA << " composer " << composer << " layouter "
                        << layouter;
                }
}

INSTANTIATE_TEST_SUITE_P(Files, WholeCharts,
                         ::testing::Values(FileCase{"kennedy.ged", 105, true},
                                           FileCase{"royal92.ged", 1, false}));

// Kennedy's couple chart in set A's first composer, where the generations grow upwards: the couple and its
// ancestors used to be moved towards the descendants instead of away from them, so the couple's family box
// came to lie on a family box four generations above it.
TEST(WholeChartFaults, KennedysCoupleChartInTheFirstComposer) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    core::CPerson* start = loaded.person(105);
    ASSERT_NE(start, nullptr);
    CGraphTree chart(loaded.face.Get());
    chart.config().fontFace = u"DejaVu Sans";
    if (!start->families().empty()) chart.remember_Family(start, start->families()[0]);
    for (int layouter = 0; layouter < 2; ++layouter) {
        chart.config().composer = get_Composer(0, 1);
        chart.config().layouterIndex = layouter;
        ASSERT_EQ(chart.create_Chart(start, kCoupleChart), S_OK);
        EXPECT_EQ(judge(chart, false), "") << "layouter " << layouter;
    }
}

// With partner rows (composers 4 and 5) the parents' lines used to put both parents of the start person on
// one spot: the row pulled each line's parent beside the start box before the lines were turned apart, and
// the hourglass and the couple chart overlapped alike. In the indented rows (composer 3) of the hourglass the
// descendants were joined onto the corner of the ancestors' start box, which its turned family box had made
// taller, and so ran into the ancestors. Each partial tree was sound on its own.
TEST(WholeChartFaults, PartnerRowsAndIndentedRowsAcrossPartialTrees) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    core::CPerson* start = loaded.person(105);
    ASSERT_NE(start, nullptr);
    CGraphTree chart(loaded.face.Get());
    chart.config().fontFace = u"DejaVu Sans";
    chart.remember_Family(start, start->families()[0]);
    for (int kind : {kHourglassChart, kParentLinesChart, kCoupleChart})
        for (int setA = 0; setA < 2; ++setA)
            for (int composer : {3, 4, 5}) {
                chart.config().composer = get_Composer(composer, setA);
                ASSERT_EQ(chart.create_Chart(start, kind), S_OK);
                EXPECT_EQ(judge(chart, false), "")
                    << "kind " << kind << " set " << setA << " composer " << composer;
            }
}

// The segments of the elbow that joins two anchors: along the generation axis, across, and along again.
std::vector<std::pair<POINT, POINT>> elbow_Segments(POINT from, POINT to, bool vertical) {
    const shapes::PointList line = vertical ? shapes::elbow_V(from, to) : shapes::elbow_H(from, to);
    std::vector<std::pair<POINT, POINT>> segments;
    for (int i = 1; i < line.count; ++i)
        segments.emplace_back(line.points[static_cast<std::size_t>(i - 1)],
                              line.points[static_cast<std::size_t>(i)]);
    return segments;
}

// Whether the axis-parallel segment runs through the inside of the box (its edges not counted).
bool crosses(const std::pair<POINT, POINT>& segment, const CanvasRect& box) {
    const auto [a, b] = segment;
    const LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const LONG top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    return left < box.x + box.width - 1 && right > box.x + 1 && top < box.y + box.height - 1 &&
           bottom > box.y + 1;
}

// The T-shirt's descendants hang from the wife's box, beside which her ancestors lie. Where the descendants
// had to move away from the ancestors, the lines from her box to the children used to fan out across her
// ancestors' boxes; now one line leads from her box along the generation axis, past the ancestors, to where
// the lines to the children fan out. (In indented rows the wife's parents stand in her own line, where no
// such line can pass: those keep the descendants' box on hers.)
TEST(WholeChartFaults, TheCoupleChartsDescendantLinesKeepOffTheAncestors) {
    for (const FileCase& c : {FileCase{"kennedy.ged", 105, false}, FileCase{"royal92.ged", 1, false}}) {
        fixture::LoadedTree loaded;
        const std::string path = fixture::testdata() + "/gedcom/" + c.file;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
        ASSERT_TRUE(loaded.read(path));
        core::CPerson* start = loaded.person(c.start);
        ASSERT_NE(start, nullptr);
        CGraphTree chart(loaded.face.Get());
        chart.config().fontFace = u"DejaVu Sans";
        chart.remember_Family(start, start->families()[0]);
        int moved = 0;
        for (int setA = 0; setA < 2; ++setA)
            for (int composer : {0, 1, 2, 4, 5}) {
                chart.config().composer = get_Composer(composer, setA);
                ASSERT_EQ(chart.create_Chart(start, kCoupleChart), S_OK);
                const std::vector<CGraphNode*>& parts = chart.root()->partial_Trees();
                ASSERT_EQ(parts.size(), 4u);
                CGraphNode* down = parts[1];
                const CFrameEntry* entry = down->box->frame_Entry();
                ASSERT_NE(entry, nullptr);
                const bool vertical =
                    entry->parentSide == Anchor::bottomCentre || entry->parentSide == Anchor::topCentre;
                POINT fanned{0, 0};
                anchor_Point(entry->parentSide, down->rect(), fanned);
                const POINT lead = down->box->lead_In();
                if (lead.x != 0 || lead.y != 0) ++moved;
                std::vector<std::pair<POINT, POINT>> lines{{{fanned.x + lead.x, fanned.y + lead.y}, fanned}};
                for (CGraphNode* child : down->children) {
                    POINT target = fanned;
                    anchor_Point(child->box->frame_Entry()->childSide, child->rect(), target);
                    for (const auto& segment : elbow_Segments(fanned, target, vertical))
                        lines.push_back(segment);
                }
                for (CGraphNode* ancestors : {parts[2], parts[3]})
                    for (CGraphNode* node : CChartGraph::collect_Subtree(ancestors)) {
                        if (node->box->state_Flags() & CChartNode::kNotDrawn) continue;
                        for (const auto& line : lines)
                            EXPECT_FALSE(crosses(line, node->rect()))
                                << c.file << " set " << setA << " composer " << composer << ": a line from ("
                                << line.first.x << "," << line.first.y << ") to (" << line.second.x << ","
                                << line.second.y << ") crosses " << describe(node);
                    }
            }
        // Some of the layouts had to move the descendants.
        EXPECT_GT(moved, 0) << c.file;
    }
}

TEST(ChartLimits, LimitsAndHiddenBranchesInAWholeFile) {
    fixture::LoadedTree loaded;
    const std::string path = fixture::testdata() + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(loaded.read(path));
    core::CPerson* start = loaded.person(105);
    CGraphTree chart(loaded.face.Get());
    chart.config().maxGenerations = 2;
    ASSERT_EQ(chart.create_Chart(start, kDescendantChart), S_OK);
    EXPECT_LE(chart.root()->generation_Depth(), 3);
    EXPECT_EQ(chart.get_Generations(), [&] {
        CGraphTree whole(loaded.face.Get());
        whole.config().maxGenerations = -1;
        whole.create_Chart(start, kDescendantChart);
        return whole.root()->generation_Depth();
    }());
    // A hidden child ends its branch with the cut-off marker.
    chart.config().maxGenerations = -1;
    ASSERT_EQ(chart.create_Chart(start, kDescendantChart), S_OK);
    CGraphNode* child = nullptr;
    chart.root()->for_Each([&](CGraphNode& node) {
        if (!child && node.kind == CNodeKind::descendant && !node.children.empty() && node.depth > 0)
            child = &node;
    });
    ASSERT_NE(child, nullptr);
    core::CPerson* hidden = child->person;
    chart.config().set_PersonShown(hidden, false);
    ASSERT_TRUE(chart.relayout());
    chart.root()->for_Each([&](CGraphNode& node) {
        if (node.person == hidden && node.kind == CNodeKind::descendant) {
            EXPECT_TRUE(node.children.empty());
            EXPECT_TRUE(node.box->state_Flags() & CChartNode::kCutOff);
        }
    });
}

// A line of generations: person k is the only child of person k - 1.
std::string generated_Line(int generations) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int k = 1; k <= generations; ++k) {
        text += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME P" + std::to_string(k) + " /Line/\n1 SEX M\n";
        if (k > 1) text += "1 FAMC @F" + std::to_string(k - 1) + "@\n";
        if (k < generations) text += "1 FAMS @F" + std::to_string(k) + "@\n";
    }
    for (int k = 1; k < generations; ++k)
        text += "0 @F" + std::to_string(k) + "@ FAM\n1 HUSB @I" + std::to_string(k) + "@\n1 CHIL @I" +
                std::to_string(k + 1) + "@\n";
    return text + "0 TRLR\n";
}

TEST(DeepLines, HundredThousandGenerationsBothWays) {
    constexpr int kGenerations = 100000;
    tavtest::TempFolder folder;
    fixture::LoadedTree loaded;
    ASSERT_TRUE(loaded.read_Text(folder, generated_Line(kGenerations)));
    CGraphTree chart(loaded.face.Get());
    chart.config().photos = false;
    struct Case {
        int kind;
        LONG start;
        int depth;
    };
    for (const Case& c : {Case{kDescendantChart, 1, 2 * kGenerations - 1},
                          Case{kAncestorChart, kGenerations, kGenerations}}) {
        ASSERT_EQ(chart.create_Chart(loaded.person(c.start), c.kind), S_OK);
        EXPECT_EQ(chart.root()->generation_Depth(), c.depth);
        // Drawn fitted into a metafile, searched to the far end and navigated.
        CMetaCanvas canvas(CanvasRect{0, 0, 400, 400}, kEnhancedMetafile, nullptr);
        EXPECT_EQ(chart.draw_Fitted(&canvas, {0, 0, 400, 400}, {0, 0, 400, 400}), S_OK);
        CGraphNode* last = chart.find_Node(c.kind == kAncestorChart ? 1 : kGenerations);
        ASSERT_NE(last, nullptr);
        CGraphNode* out = nullptr;
        chart.set_Current(last);
        EXPECT_EQ(chart.move_Current(3, &out), S_OK);
        // Mirrored frames swap parent and child directions: the far end then has no neighbour and stays.
        EXPECT_TRUE(out == last->parent || out == last);
    }
}

}  // namespace
}  // namespace TavGraph
