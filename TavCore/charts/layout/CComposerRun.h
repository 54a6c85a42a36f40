// One layout run of a composer over a partial tree of the chart graph: the tree placement with contours
// (plain, with partner rows, bent onto fan rings), the indented lists, generation spacing and the
// generation-axis mover. Every walk keeps its own stack, and contour levels sit in a deque, so a line of
// any depth is placed in linear time without one call level per generation.
#pragma once

#include <deque>
#include <memory_resource>
#include <vector>

#include "TavCore/charts/graph/CChartGraph.h"

namespace TavGraph {

class CComposer;
class CGraphCfg;

using CLevel = std::pmr::vector<CGraphNode*>;
// Level 0 holds the subtree's root, level k the nodes k generations below, each along the sibling axis.
using CContour = std::pmr::deque<CLevel>;

class CComposerRun {
public:
    // The run's working room (outlines, levels, stacks) is taken from the memory given: the chart hands in
    // its graph's, which is reused from layout to layout.
    CComposerRun(const CComposer& composer, CGraphCfg& config,
                 std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : composer_(composer), config_(config), memory_(memory) {}

    // Places the subtree of the root: every node gets its layout and final rectangle, frame entry and
    // connector. False leaves the positions undefined.
    bool do_Layout(CGraphNode* root);
    // The nodes of the last run, a node before its children.
    const std::vector<CGraphNode*>& placed() const { return placed_; }

    // The tree placement alone (no generation spacing): the root's contour.
    CContour place_Subtree(CGraphNode* root);
    void space_Generations(const CContour& contour) const;
    void bend_Fan(const CContour& contour, float halfAngle) const;

private:
    bool arrange_Tree(CGraphNode* root);
    void arrange_Indented(CGraphNode* root);
    void install_Tables();
    void attach_Entries();
    // Sibling distance after a node, generation distance before the level after it.
    int sibling(const CGraphNode* node) const;
    int generation(const CGraphNode* node) const;

    const CComposer& composer_;
    CGraphCfg& config_;
    std::pmr::memory_resource* memory_;
    std::vector<CGraphNode*> placed_;
};

// The composer's generation-axis mover: the smallest distance along the generation axis between a node of
// a and an overlapping node of b (INT_MAX when none overlaps), and a shift of every node along that axis.
int mover_Gap(int orientation, const std::vector<CGraphNode*>& a, const std::vector<CGraphNode*>& b);
// The same against plain rectangles of b, such as the spans of the lines between boxes.
int mover_Gap(int orientation, const std::vector<CGraphNode*>& a, const std::vector<CanvasRect>& b);
void mover_Shift(int orientation, int delta, const std::vector<CGraphNode*>& group);

}  // namespace TavGraph
