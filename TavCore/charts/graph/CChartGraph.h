// The graph of one chart: the nodes built from the family tree, who created whom and the ordered children
// of every node. Expansion, bounds, moves, scales and searches all walk it with an explicit stack, so a line
// of any number of generations costs no call level per generation.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <set>
#include <vector>

#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/foundation/PersonFlatMap.h"

namespace core {
class CPerson;
class CFamily;
}  // namespace core

namespace TavGraph {

class CGraphCfg;

enum class CNodeKind { ancestor, descendant, family };

// Ends a box made in a graph's memory (or on the heap without one).
struct CBoxRelease {
    std::pmr::memory_resource* memory = nullptr;
    void operator()(CChartNode* box) const;
};
using CBoxPtr = std::unique_ptr<CChartNode, CBoxRelease>;
struct CGraphNode;
// A node's children, in the graph's memory.
using CNodeList = std::pmr::vector<CGraphNode*>;

// One box of the chart with its place in the graph.
struct CGraphNode {
    CGraphNode(CNodeKind kind, CBoxPtr box, int depth,
               std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : kind(kind), box(std::move(box)), depth(depth), children(memory) {}
    CGraphNode(CNodeKind kind, std::unique_ptr<CChartNode> box, int depth)
        : CGraphNode(kind, CBoxPtr(box.release()), depth) {}

    CNodeKind kind;
    CBoxPtr box;
    int depth;
    // The person the box shows: for a family node the partner of the person it was reached through (none
    // when the family has no other partner).
    core::CPerson* person = nullptr;
    // A family node's family.
    core::CFamily* family = nullptr;
    CGraphNode* parent = nullptr;
    CNodeList children;
    // Layout only: a move along the sibling axis still owed by the node and its subtree.
    int64_t pendingShift = 0;

    CanvasRect& rect() { return box->layout_Rect(); }
    int type() const { return box->node_Type(); }
};

// What building needs besides the tree: the limits and filters, and how a finished node is measured.
struct CBuildContext {
    const CGraphCfg* config = nullptr;
    // Null: the box keeps a size of 0 × 0.
    std::function<void(CChartNode&)> measure;
};

class CChartGraph {
public:
    // The nodes and boxes are made in the memory given: a chart that lays out again hands the same memory to
    // every new graph, so a layout in a large, fragmented heap stays as compact as in a small one.
    explicit CChartGraph(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : memory_(memory), nodes_(memory), unexpanded_(memory) {}
    CChartGraph(const CChartGraph&) = delete;
    CChartGraph& operator=(const CChartGraph&) = delete;

    // A node of the kind for the person (family node: the family reached through the person), expanded
    // depth-first under the configuration's depth limit, line filter and collapsed persons and families.
    CGraphNode* expand(CNodeKind kind, core::CPerson* person, core::CFamily* family, int depth,
                       const CBuildContext& context);
    // A node for the person alone, attached and measured, not expanded.
    CGraphNode* attach(CNodeKind kind, core::CPerson* person, core::CFamily* family,
                       const CBuildContext& context);
    void link(CGraphNode* parent, CGraphNode* child);
    // Families in the model's family order, children in its person order.
    static void sort_Children(CGraphNode* node);

    // The persons already met (expanded or not); partial trees that must start afresh clear them.
    void reset_Placed() { placed_.clear(); }
    bool was_Placed(const core::CPerson* person) const { return placed_.find(face_Of(person)) != nullptr; }
    static CGraphNode* get_Parent(const CGraphNode* node) { return node->parent; }
    static const CNodeList& get_Children(const CGraphNode* node) { return node->children; }
    // The node and everything below it, a node before its children.
    static std::vector<CGraphNode*> collect_Subtree(CGraphNode* node);
    // Person nodes of descendants whose families were not expanded.
    const std::pmr::set<const CGraphNode*>& unexpanded() const { return unexpanded_; }

    const std::pmr::deque<CGraphNode>& nodes() const { return nodes_; }
    // The memory of the nodes, which the layout also takes its working room from.
    std::pmr::memory_resource* memory() const { return memory_; }
    std::size_t size() const { return nodes_.size(); }

private:
    struct Item {
        CNodeKind kind;
        core::CPerson* person;
        core::CFamily* family;
    };
    // A node being expanded: its relatives are items_[first, end), above those of the frames below; those
    // from `next` on are still to be created.
    struct Frame {
        CGraphNode* node;
        std::size_t first = 0;
        std::size_t next = 0;
        std::size_t end = 0;
        bool expanded = false;
    };

    static IPerson* face_Of(const core::CPerson* person);
    CGraphNode& create(CNodeKind kind, core::CPerson* person, core::CFamily* family, int depth);
    Frame open(CGraphNode& node, const CBuildContext& context);
    void finish(Frame& frame, const CBuildContext& context);

    template <class Object>
    CBoxPtr make_Box(Object* object);

    std::pmr::memory_resource* memory_;
    std::pmr::deque<CGraphNode> nodes_;
    // The expansion's stack and pending items, kept between expansions.
    std::vector<Frame> stack_;
    std::vector<Item> items_;
    // One flat table for the whole chart: a node per person scattered the expansion over the heap.
    CPersonFlatMap<bool> placed_;
    std::pmr::set<const CGraphNode*> unexpanded_;
};

// Walks the subtree of a node, a node before its children, children in order, without recursion.
void for_Subtree(CGraphNode* start, const std::function<void(CGraphNode&)>& visit);
// The subtree bounds of every node from the layout rectangles, children first; final rectangles stay.
void update_SubtreeBounds(CGraphNode* start);
// Moves every node of the subtree by (dx, dy) in layout units.
void move_Subtree(CGraphNode* start, LONG dx, LONG dy);
// Generations below and including the node: 1 for a leaf.
int generation_Depth(CGraphNode* start);

}  // namespace TavGraph
