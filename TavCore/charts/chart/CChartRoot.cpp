#include "TavCore/charts/chart/CChartRoot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/layout/CComposerRun.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace TavGraph {

std::unique_ptr<CChartRoot> CChartRoot::create_Root(int kind, const CComposer& composer,
                                                    std::pmr::memory_resource* memory) {
    if (kind < 0 || kind > kCoupleChart) return nullptr;
    return std::make_unique<CChartRoot>(kind, composer, composer.is_Fan(), memory);
}

core::CPerson* CChartRoot::object() const {
    if (kind_ == kParentLinesChart || kind_ == kCoupleChart) return start_;
    return trees_.empty() ? nullptr : trees_.front()->person;
}

bool CChartRoot::lay_Out(CGraphNode* start, const CComposer& composer, const CRootContext& context) {
    CComposerRun run(composer, *context.config, graph_.memory());
    if (!run.do_Layout(start)) return false;
    update_SubtreeBounds(start);
    return true;
}

CGraphNode* CChartRoot::build_Tree(CNodeKind kind, core::CPerson* person, const CComposer& composer,
                                   const CRootContext& context) {
    const CBuildContext build{context.config, context.measure};
    CGraphNode* start = graph_.expand(kind, person, nullptr, 0, build);
    trees_.push_back(start);
    lay_Out(start, composer, context);
    return start;
}

void CChartRoot::join(CGraphNode* onto, CGraphNode* moved, CGraphNode* movedStart) {
    if (!onto || !moved || !movedStart) return;
    // The person's content lies on itself: a start box that an attached box widened keeps its content
    // centred, so the boxes' corners would put the joined tree beside the drawn content.
    const CanvasRect& a = onto->rect();
    const CanvasRect& b = movedStart->rect();
    const CanvasRect& ca = onto->box->box().content;
    const CanvasRect& cb = movedStart->box->box().content;
    move_Subtree(moved, a.x + ca.x - b.x - cb.x, a.y + ca.y - b.y - cb.y);
    movedStart->box->set_StateFlag(CChartNode::kNotDrawn);
}

bool CChartRoot::build(core::CPerson* start, const CRootContext& context) {
    if (!start) return false;
    const CRotator& rotator = composer_.get_Rotator();
    switch (kind_) {
        case kAncestorChart:
            build_Tree(CNodeKind::ancestor, start, rotator.mirror(), context);
            break;
        case kDescendantChart:
            build_Tree(CNodeKind::descendant, start, composer_, context);
            break;
        case kHourglassChart: {
            CGraphNode* down = build_Tree(CNodeKind::descendant, start, composer_, context);
            graph_.reset_Placed();
            CGraphNode* up = build_Tree(CNodeKind::ancestor, start, rotator.mirror(), context);
            join(up, down, down);
            break;
        }
        case kParentLinesChart:
            build_ParentLines(start, context);
            break;
        default: {
            start_ = start;
            const auto& families = start->families();
            if (families.empty()) return build_ParentLines(start, context);
            core::CFamily* family = families.count() == 1 ? families[0] : nullptr;
            if (!family && context.remembered) family = context.remembered(start);
            // Choosing among several families needs the person chooser; without a choice nothing is built.
            if (!family) return false;
            core::CPerson* husband = family->husband();
            core::CPerson* wife = family->wife();
            if (husband && wife) {
                build_Couple(husband, wife, family, context);
            } else if (husband || wife) {
                build_ParentLines(husband ? husband : wife, context);
                start_ = start;
            } else {
                return false;
            }
            break;
        }
    }
    update_Bounds();
    return !trees_.empty();
}

bool CChartRoot::build_ParentLines(core::CPerson* person, const CRootContext& context) {
    start_ = person;
    const CBuildContext build{context.config, context.measure};
    const CRotator& rotator = composer_.get_Rotator();
    CGraphNode* lines[2] = {nullptr, nullptr};
    core::CPerson* parents[2] = {person->father(), person->mother()};
    const CComposer* composers[2] = {&rotator.rotate_Right(), &rotator.rotate_Left()};
    for (int i = 0; i < 2; ++i) {
        if (!parents[i]) continue;
        graph_.reset_Placed();
        CGraphNode* parent = graph_.expand(CNodeKind::ancestor, parents[i], nullptr, 0, build);
        CGraphNode* self = graph_.attach(CNodeKind::descendant, person, nullptr, build);
        graph_.link(self, parent);
        trees_.push_back(self);
        lay_Out(self, *composers[i], context);
        lines[i] = self;
    }
    join(lines[0], lines[1], lines[1]);
    if (!lines[0] && !lines[1]) {
        CGraphNode* self = graph_.attach(CNodeKind::descendant, person, nullptr, build);
        trees_.push_back(self);
        lay_Out(self, composer_, context);
    }
    return true;
}

bool CChartRoot::build_Couple(core::CPerson* husband, core::CPerson* wife, core::CFamily* family,
                              const CRootContext& context) {
    const CBuildContext build{context.config, context.measure};
    const CRotator& rotator = composer_.get_Rotator();
    // The couple: the husband's box with the wife's as its only child.
    CGraphNode* couple = graph_.attach(CNodeKind::descendant, husband, nullptr, build);
    CGraphNode* wifeNode = graph_.attach(CNodeKind::descendant, wife, nullptr, build);
    graph_.link(couple, wifeNode);
    trees_.push_back(couple);
    lay_Out(couple, rotator.rotate_Left(), context);
    // Their children below the family.
    CGraphNode* down = graph_.attach(CNodeKind::family, husband, family, build);
    for (int i = family->children().count() - 1; i >= 0; --i)
        graph_.link(down, graph_.expand(CNodeKind::descendant, family->children()[i], nullptr, 1, build));
    graph_.sort_Children(down);
    trees_.push_back(down);
    lay_Out(down, composer_, context);
    // Both lines of ancestors.
    graph_.reset_Placed();
    CGraphNode* his = build_Tree(CNodeKind::ancestor, husband, rotator.rotate_Right(), context);
    graph_.reset_Placed();
    CGraphNode* hers = build_Tree(CNodeKind::ancestor, wife, rotator.rotate_Left(), context);
    join(couple, his, his);
    join(wifeNode, hers, hers);
    join(wifeNode, down, down);
    // Keep the descendants clear of both lines of ancestors along the generation axis.
    const int orientation = composer_.get_Orientation();
    const auto hisNodes = CChartGraph::collect_Subtree(his);
    const auto hersNodes = CChartGraph::collect_Subtree(hers);
    const auto downNodes = CChartGraph::collect_Subtree(down);
    const int boxGap =
        std::min(mover_Gap(orientation, hisNodes, downNodes), mover_Gap(orientation, hersNodes, downNodes));
    // The couple and its ancestors move away from the descendants, against the direction in which the
    // generations grow: a negative coordinate step where they grow downwards or rightwards, a positive one
    // where they grow upwards or leftwards.
    const bool growsBack = orientation == 0 || orientation == 3;
    const bool vertical = orientation == 0 || orientation == 2;
    const auto away_Of = [growsBack](int gap) { return growsBack ? (gap == INT_MIN ? INT_MAX : -gap) : gap; };
    const auto shift_Couple = [&](int away) {
        mover_Shift(orientation, away, hisNodes);
        mover_Shift(orientation, away, hersNodes);
        mover_Shift(orientation, away, CChartGraph::collect_Subtree(couple));
    };
    if (!is_FanSet()) {
        // The lines between the descendants' boxes keep clear of the ancestors too: those from the wife's
        // box to her children used to fan out across the boxes of her ancestors beside it. The family's
        // hidden box then stays above its children, where those lines fan out, and one line leads from it
        // to the wife's box, unless that line itself would cross an ancestor's box.
        const std::vector<CanvasRect> lines = couple_LineSpans(downNodes);
        const int lineGap = std::min(
            {boxGap, mover_Gap(orientation, hisNodes, lines), mover_Gap(orientation, hersNodes, lines)});
        if (lineGap < 0) {
            const int away = away_Of(lineGap);
            const POINT lead = vertical ? POINT{0, away} : POINT{away, 0};
            if (!couple_LeadCrosses(down, lead, hisNodes) && !couple_LeadCrosses(down, lead, hersNodes)) {
                shift_Couple(away);
                down->box->set_LeadIn(lead);
                for (CGraphNode* tree : trees_)
                    update_SubtreeBounds(tree);
                return true;
            }
        }
    }
    if (boxGap < 0) {
        const int away = away_Of(boxGap);
        shift_Couple(away);
        mover_Shift(orientation, away, {down});
        for (CGraphNode* tree : trees_)
            update_SubtreeBounds(tree);
    }
    return true;
}

bool CChartRoot::couple_LeadCrosses(CGraphNode* start, POINT lead, const std::vector<CGraphNode*>& boxes) {
    const CFrameEntry* entry = start->box->frame_Entry();
    if (!entry) return false;
    // The line runs from the start's anchor to the same anchor moved by the lead; the boxes are to move by
    // the lead as well, so the line is judged moved back by it against the boxes where they are now.
    POINT to{0, 0};
    anchor_Point(entry->parentSide, start->rect(), to);
    const POINT from{to.x - lead.x, to.y - lead.y};
    const LONG left = std::min(from.x, to.x), right = std::max(from.x, to.x);
    const LONG top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    for (CGraphNode* node : boxes) {
        if (node->box->state_Flags() & CChartNode::kNotDrawn) continue;
        const CanvasRect& r = node->rect();
        if (left < r.x + r.width - 1 && right > r.x + 1 && top < r.y + r.height - 1 && bottom > r.y + 1)
            return true;
    }
    return false;
}

std::vector<CanvasRect> CChartRoot::couple_LineSpans(const std::vector<CGraphNode*>& nodes) {
    std::vector<CanvasRect> spans;
    for (CGraphNode* node : nodes) {
        const CFrameEntry* entry = node->box->frame_Entry();
        if (!entry) continue;
        POINT from{0, 0};
        anchor_Point(entry->parentSide, node->rect(), from);
        for (CGraphNode* child : node->children) {
            POINT to = from;
            if (const CFrameEntry* childEntry = child->box->frame_Entry())
                anchor_Point(childEntry->childSide, child->rect(), to);
            spans.push_back(CanvasRect{std::min(from.x, to.x), std::min(from.y, to.y),
                                       std::abs(from.x - to.x) + 1, std::abs(from.y - to.y) + 1});
        }
    }
    return spans;
}

void CChartRoot::update_Bounds() {
    bool first = true;
    for (CGraphNode* tree : trees_) {
        const CanvasRect& b = tree->box->subtree_Bounds();
        bounds_ = first ? b : united(bounds_, b);
        first = false;
    }
}

void CChartRoot::move_By(LONG dx, LONG dy) {
    offset_.x += dx;
    offset_.y += dy;
    for_Each([dx, dy](CGraphNode& node) { node.box->move_By(dx, dy); });
    bounds_.x += dx;
    bounds_.y += dy;
}

int CChartRoot::generation_Depth() const {
    int deepest = 0;
    for (CGraphNode* tree : trees_)
        deepest = std::max(deepest, TavGraph::generation_Depth(tree));
    return deepest;
}

void CChartRoot::for_Each(const std::function<void(CGraphNode&)>& visit) const {
    for (CGraphNode* tree : trees_)
        for_Subtree(tree, visit);
}

}  // namespace TavGraph
