/*
 * Builds the nodes of a family chart and walks them. An expansion keeps a stack of frames over one
 * shared list of pending relatives: opening a node queues its relatives, each is created, linked
 * and opened in turn, and a node is finished once its queue is used up, so children are complete
 * before their parent is sorted, flagged and measured. Persons met are remembered from one
 * expansion to the next, and a person met again gets a node but no relatives below it.
 */
#include "TavCore/charts/graph/CChartGraph.h"

#include <algorithm>

#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace TavGraph {

namespace {

bool depth_Allows(const CGraphCfg& config, int depth) {
    // A negative limit means none. With a limit of 2, nodes at depths 0 and 1 may expand and those
    // at depth 2 are created but stay closed; family nodes take a depth of their own.
    return config.maxGenerations < 0 || depth < config.maxGenerations;
}

bool line_Allows(const CGraphCfg& config, LONG sex) {
    // A sex other than 1 or 2 stops the line even with both lines switched on.
    if (sex == 1) return config.maleLine;
    if (sex == 2) return config.femaleLine;
    return false;
}

// Children in the model's person order: by birth, ties by number.
bool person_Before(const CGraphNode* a, const CGraphNode* b) {
    return order_PersonsBy(1, *a->person, *b->person) < 0;
}

bool family_Before(const CGraphNode* a, const CGraphNode* b) {
    return core::compare_Families(a->family, b->family) < 0;
}

}  // namespace

void CBoxRelease::operator()(CChartNode* box) const {
    if (!memory) {
        delete box;
        return;
    }
    box->~CChartNode();
    // Size and alignment must match those in make_Box, and the memory must outlive every box made
    // in it.
    memory->deallocate(box, sizeof(CChartNode), alignof(CChartNode));
}

template <class Object>
CBoxPtr CChartGraph::make_Box(Object* object) {
    void* place = memory_->allocate(sizeof(CChartNode), alignof(CChartNode));
    try {
        return CBoxPtr(new (place) CChartNode(object), CBoxRelease{memory_});
    } catch (...) {
        memory_->deallocate(place, sizeof(CChartNode), alignof(CChartNode));
        throw;
    }
}

CGraphNode& CChartGraph::create(CNodeKind kind, core::CPerson* person, core::CFamily* family, int depth) {
    CBoxPtr box;
    if (kind == CNodeKind::family) {
        box = make_Box(static_cast<IFamily*>(family));
        core::CPerson* shown = family ? family->other_Partner(person) : nullptr;
        // Only a family node of a single parent has no partner: it takes sex 0's colours.
        if (shown == person) shown = nullptr;
        box->set_Sex(shown ? static_cast<int>(shown->sex()) : 0);
        box->set_Category(shown ? shown->religion() : 0);
        // A deque growing at its end leaves existing nodes where they are, so pointers in frames,
        // parents and child lists stay valid.
        nodes_.emplace_back(kind, std::move(box), depth, memory_);
        nodes_.back().person = shown;
        nodes_.back().family = family;
        return nodes_.back();
    }
    box = make_Box(person ? person->person_Face() : nullptr);
    nodes_.emplace_back(kind, std::move(box), depth, memory_);
    nodes_.back().person = person;
    if (kind == CNodeKind::ancestor && person && person->father()) {
        // The parents' family: its text is the ancestor's attached box.
        core::CFamily* parents = person->father()->find_FamilyWith(person->mother());
        nodes_.back().family = parents;
        if (parents) nodes_.back().box->set_Attached(static_cast<IFamily*>(parents));
    }
    return nodes_.back();
}

CChartGraph::Frame CChartGraph::open(CGraphNode& node, const CBuildContext& context) {
    const CGraphCfg& config = *context.config;
    Frame frame{&node, items_.size(), items_.size(), items_.size(), false};
    core::CPerson* person = node.person;
    if (node.kind == CNodeKind::family) {
        core::CFamily* family = node.family;
        // The partner in the box decides the line; a single parent's family follows the parent it was
        // reached through (the creator's person).
        const core::CPerson* lineOf = person ? person : (node.parent ? node.parent->person : nullptr);
        const LONG sex = lineOf ? lineOf->sex() : 0;
        frame.expanded = depth_Allows(config, node.depth) && line_Allows(config, sex) &&
                         config.is_FamilyShown(family->husband(), family->wife());
        // Queued last to first, so the last child is created and opened first. The later sort
        // hides this, but it decides which of two nodes for one person is met first.
        if (frame.expanded)
            for (int i = family->children().count() - 1; i >= 0; --i)
                items_.push_back({CNodeKind::descendant, family->children()[i], nullptr});
    } else if (person) {
        // A second node for a person stays closed, which also ends any loop in the family data.
        // The mark is set even when the depth limit closes the node, so a later, shallower node
        // for that person stays closed too. The partner in a family box is not marked.
        const bool met = !placed_.insert(face_Of(person), true).second;
        frame.expanded = !met && depth_Allows(config, node.depth) && config.is_PersonShown(person);
        if (frame.expanded && node.kind == CNodeKind::descendant) {
            for (int i = person->families().count() - 1; i >= 0; --i)
                items_.push_back({CNodeKind::family, person, person->families()[i]});
        } else if (frame.expanded) {
            // Father before mother: ancestors are not sorted in finish, so this order stays in the
            // child list.
            if (person->father()) items_.push_back({CNodeKind::ancestor, person->father(), nullptr});
            if (person->mother()) items_.push_back({CNodeKind::ancestor, person->mother(), nullptr});
        }
    }
    frame.end = items_.size();
    node.children.reserve(frame.end - frame.first);
    return frame;
}

void CChartGraph::finish(Frame& frame, const CBuildContext& context) {
    CGraphNode& node = *frame.node;
    bool hasRelatives = false;
    switch (node.kind) {
        case CNodeKind::descendant:
            hasRelatives = node.person && !node.person->families().empty();
            sort_Children(&node);
            if (!frame.expanded && hasRelatives) unexpanded_.insert(&node);
            break;
        case CNodeKind::family:
            hasRelatives = !node.family->children().empty();
            sort_Children(&node);
            break;
        case CNodeKind::ancestor:
            hasRelatives = node.person && node.person->has_Parents();
            break;
    }
    // The flag needs both: a node closed by the limit, a filter or an earlier meeting, and
    // relatives it leaves out. A childless family at the depth limit is not cut off.
    if (!frame.expanded && hasRelatives)
        node.box->set_StateFlag(CChartNode::kCutOff);
    else
        node.box->clear_StateFlag(CChartNode::kCutOff);
    // The measure function must not expand this same graph: expand clears the stack that holds
    // this frame.
    if (context.measure) context.measure(*node.box);
    // A cut-off ancestor keeps the room of its parents' box but does not draw it.
    if (node.kind == CNodeKind::ancestor && (node.box->state_Flags() & CChartNode::kCutOff))
        node.box->clear_MeasureFlag(CChartNode::kHasAttached);
}

// The start node has no parent, and persons met in earlier calls still count: expanding a person's
// ancestors and then the same person's descendants leaves the second start node closed unless
// reset_Placed is called in between.
CGraphNode* CChartGraph::expand(CNodeKind kind, core::CPerson* person, core::CFamily* family, int depth,
                                const CBuildContext& context) {
    CGraphNode* start = &create(kind, person, family, depth);
    stack_.clear();
    items_.clear();
    stack_.push_back(open(*start, context));
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next < top.end) {
            const Item item = items_[top.next++];
            CGraphNode* parent = top.node;
            CGraphNode& child = create(item.kind, item.person, item.family, parent->depth + 1);
            // Linked before it is opened, because open looks at the parent to find the line of a
            // family without a partner.
            link(parent, &child);
            // Opening may grow both vectors: `top` is not used past this.
            stack_.push_back(open(child, context));
        } else {
            finish(top, context);
            // The children's ranges are already gone, so this node's range is the last one and
            // cutting at its start leaves the frame below intact.
            items_.resize(top.first);
            stack_.pop_back();
        }
    }
    return start;
}

// The person is not marked as met, the cut-off flag is not touched, and the node has no parent
// until the caller links it.
CGraphNode* CChartGraph::attach(CNodeKind kind, core::CPerson* person, core::CFamily* family,
                                const CBuildContext& context) {
    CGraphNode& node = create(kind, person, family, 0);
    if (context.measure) context.measure(*node.box);
    return &node;
}

IPerson* CChartGraph::face_Of(const core::CPerson* person) {
    return const_cast<core::CPerson*>(person)->person_Face();
}

namespace {

// A stable sort that takes no buffer for the few children a node has: the heap of a large opened tree
// makes every allocation dear.
template <class Before>
void stable_Order(CNodeList& nodes, Before before) {
    constexpr std::size_t kInPlace = 32;
    if (nodes.size() > kInPlace) {
        std::stable_sort(nodes.begin(), nodes.end(), before);
        return;
    }
    // Insertion by shifting: 3 1 2 becomes 1 3 2, then 1 2 3. A node passes only those it comes
    // strictly before, so equal ones keep their order.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        CGraphNode* node = nodes[i];
        std::size_t at = i;
        for (; at > 0 && before(node, nodes[at - 1]); --at)
            nodes[at] = nodes[at - 1];
        nodes[at] = node;
    }
}

}  // namespace

void CChartGraph::sort_Children(CGraphNode* node) {
    if (node->children.size() < 2) return;
    // The children of a family node must have their person set, as the comparison dereferences it.
    if (node->kind == CNodeKind::family)
        stable_Order(node->children, person_Before);
    else if (node->kind == CNodeKind::descendant)
        stable_Order(node->children, family_Before);
}

void CChartGraph::link(CGraphNode* parent, CGraphNode* child) {
    child->parent = parent;
    parent->children.push_back(child);
}

std::vector<CGraphNode*> CChartGraph::collect_Subtree(CGraphNode* node) {
    std::vector<CGraphNode*> out;
    for_Subtree(node, [&out](CGraphNode& n) { out.push_back(&n); });
    return out;
}

void for_Subtree(CGraphNode* start, const std::function<void(CGraphNode&)>& visit) {
    if (!start) return;
    std::vector<CGraphNode*> stack{start};
    while (!stack.empty()) {
        CGraphNode* node = stack.back();
        stack.pop_back();
        visit(*node);
        // Pushed last to first, so the first child is popped next: A with children B and C, and D
        // below B, gives A, B, D, C.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(*child);
    }
}

void update_SubtreeBounds(CGraphNode* start) {
    // Pre-order reversed visits every child before its parent.
    const std::vector<CGraphNode*> order = CChartGraph::collect_Subtree(start);
    for (auto node = order.rbegin(); node != order.rend(); ++node) {
        CanvasRect bounds = (*node)->rect();
        for (CGraphNode* child : (*node)->children)
            bounds = united(bounds, child->box->subtree_Bounds());
        (*node)->box->set_SubtreeBounds(bounds);
    }
}

void move_Subtree(CGraphNode* start, LONG dx, LONG dy) {
    for_Subtree(start, [dx, dy](CGraphNode& node) { node.box->move_By(dx, dy); });
}

int generation_Depth(CGraphNode* start) {
    int deepest = 0;
    if (!start) return 0;
    // Levels count from 1 at the start, whatever depth the node itself has, and family nodes count
    // too: a person, a family and its child give 3.
    std::vector<std::pair<CGraphNode*, int>> stack{{start, 1}};
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, level);
        for (CGraphNode* child : node->children)
            stack.emplace_back(child, level + 1);
    }
    return deepest;
}

}  // namespace TavGraph
