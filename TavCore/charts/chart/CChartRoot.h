// The root of a laid-out chart: builds the partial trees of its chart kind (ancestors, descendants,
// hourglass, the parents' lines, a couple), has each laid out by its composer, joins them and keeps the
// graph that owns every node.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TavCore/charts/graph/CChartGraph.h"

namespace TavGraph {

class CComposer;

// What a root needs of its chart while building.
struct CRootContext {
    CGraphCfg* config = nullptr;
    std::function<void(CChartNode&)> measure;
    // The family remembered for a person of several families (kind 4); null for none.
    std::function<core::CFamily*(core::CPerson*)> remembered;
};

inline constexpr int kAncestorChart = 0;
inline constexpr int kDescendantChart = 1;
inline constexpr int kHourglassChart = 2;
inline constexpr int kParentLinesChart = 3;
inline constexpr int kCoupleChart = 4;

class CChartRoot {
public:
    // Null for a kind outside 0 to 4. The fan composers take the second set of root classes, which behave
    // alike.
    // The graph's nodes are made in the memory given.
    static std::unique_ptr<CChartRoot> create_Root(
        int kind, const CComposer& composer,
        std::pmr::memory_resource* memory = std::pmr::get_default_resource());

    CChartRoot(int kind, const CComposer& composer, bool fanSet,
               std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : kind_(kind), composer_(composer), fanSet_(fanSet), graph_(memory) {}

    // The kind's partial trees from the start person, laid out and joined; false when nothing was built.
    bool build(core::CPerson* start, const CRootContext& context);

    int kind() const { return kind_; }
    bool is_FanSet() const { return fanSet_; }
    CChartGraph& graph() { return graph_; }
    const std::vector<CGraphNode*>& partial_Trees() const { return trees_; }
    // Kinds 0 to 2: the first partial tree's person; 3 and 4 the start person.
    core::CPerson* object() const;
    // Layout rectangle and subtree bounds: the partial trees' bounds united.
    const CanvasRect& bounds() const { return bounds_; }
    void set_Bounds(const CanvasRect& bounds) { bounds_ = bounds; }
    void update_Bounds();
    // The accumulated offset of all moves.
    POINT extent() const { return offset_; }
    void move_By(LONG dx, LONG dy);
    // The generations of the deepest partial tree.
    int generation_Depth() const;
    // Every node, partial tree by partial tree, a node before its children.
    void for_Each(const std::function<void(CGraphNode&)>& visit) const;

private:
    CGraphNode* build_Tree(CNodeKind kind, core::CPerson* person, const CComposer& composer,
                           const CRootContext& context);
    bool lay_Out(CGraphNode* start, const CComposer& composer, const CRootContext& context);
    static void join(CGraphNode* onto, CGraphNode* moved, CGraphNode* movedStart);
    bool build_ParentLines(core::CPerson* person, const CRootContext& context);
    bool build_Couple(core::CPerson* husband, core::CPerson* wife, core::CFamily* family,
                      const CRootContext& context);
    // The spans of the lines from each of the nodes to its children, between the boxes' anchors.
    static std::vector<CanvasRect> couple_LineSpans(const std::vector<CGraphNode*>& nodes);
    // Whether the line that the lead would add from the start node's anchor runs through one of the drawn
    // boxes once they have moved by the lead.
    static bool couple_LeadCrosses(CGraphNode* start, POINT lead, const std::vector<CGraphNode*>& boxes);

    int kind_;
    const CComposer& composer_;
    bool fanSet_;
    CChartGraph graph_;
    std::vector<CGraphNode*> trees_;
    CanvasRect bounds_{0, 0, 0, 0};
    POINT offset_{0, 0};
    core::CPerson* start_ = nullptr;
};

}  // namespace TavGraph
