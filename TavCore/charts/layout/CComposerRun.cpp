#include "TavCore/charts/layout/CComposerRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CTransform2D.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

namespace {

struct Axis {
    bool x;
    LONG position(CGraphNode* node) const { return x ? node->rect().x : node->rect().y; }
    LONG extent(CGraphNode* node) const { return x ? node->rect().width : node->rect().height; }
    void shift(CGraphNode* node, LONG delta) const { node->box->move_By(x ? delta : 0, x ? 0 : delta); }
    void set(CGraphNode* node, LONG value) const { shift(node, value - position(node)); }
};

// A subtree being placed: its nodes by level, each level with the offsets of its outer nodes. An outer node's
// position along the sibling axis is its rectangle's plus `base` plus its level's offset. Moving the subtree
// only adds to `base` and `moved`; the parent hands `moved` to the subtree's root when it takes the subtree
// in, and every node takes its owed moves once at the end, so no node is moved once per sibling above it.
struct Outline {
    struct Level {
        CLevel nodes;
        int64_t front = 0;
        int64_t back = 0;
    };
    explicit Outline(std::pmr::memory_resource* memory) : levels(memory) {}

    std::pmr::deque<Level> levels;
    int64_t base = 0;
    int64_t moved = 0;

    void move_By(int64_t delta) {
        base += delta;
        moved += delta;
    }

    int64_t front(const Axis& axis, std::size_t k) const {
        return axis.position(levels[k].nodes.front()) + base + levels[k].front;
    }
    int64_t back_End(const Axis& axis, std::size_t k) const {
        CGraphNode* last = levels[k].nodes.back();
        return axis.position(last) + base + levels[k].back + axis.extent(last);
    }
};

// The pending shifts of a node and its ancestors below the root.
int64_t pending_Below(const CGraphNode* node, const CGraphNode* root) {
    int64_t sum = 0;
    for (; node && node != root; node = node->parent)
        sum += node->pendingShift;
    return sum;
}

// How far b must move along the sibling axis to touch a at the levels both have.
int64_t need(const Axis& axis, const Outline& a, const Outline& b) {
    int64_t most = INT64_MIN;
    const std::size_t shared = std::min(a.levels.size(), b.levels.size());
    for (std::size_t k = 0; k < shared; ++k)
        most = std::max(most, a.back_End(axis, k) - b.front(axis, k));
    return most;
}

// Takes the children's subtrees, in order, into the node's outline and centres the node over its children.
void merge_Children(const Axis& axis, CGraphNode* node, std::pmr::vector<Outline>& children, Outline& into) {
    for (Outline& child : children)
        child.levels[0].nodes.front()->pendingShift = child.moved;
    Outline merged = std::move(children[0]);
    merged.moved = 0;
    for (std::size_t i = 1; i < children.size(); ++i) {
        Outline& next = children[i];
        const int64_t rebase = next.base - merged.base;
        for (std::size_t k = 0; k < next.levels.size(); ++k) {
            Outline::Level& level = next.levels[k];
            if (k < merged.levels.size()) {
                Outline::Level& to = merged.levels[k];
                to.nodes.insert(to.nodes.end(), level.nodes.begin(), level.nodes.end());
                to.back = level.back + rebase;
            } else {
                level.front += rebase;
                level.back += rebase;
                merged.levels.push_back(std::move(level));
            }
        }
    }
    const int64_t first = merged.front(axis, 0);
    const int64_t end = merged.back_End(axis, 0);
    const int64_t centred = (first + end - axis.extent(node)) >> 1;
    axis.set(node, gdi::saturate_Long(centred));
    into = std::move(merged);
}

// The node's families join its row beside it, and the row is centred over the level below.
void make_PartnerRow(const Axis& axis, int s, Outline& contour) {
    if (contour.levels.size() < 2) return;
    CGraphNode* person = contour.levels[0].nodes.front();
    // Positions inside the person's subtree: the person's own rectangle and its families' with their
    // pending shifts.
    const auto position = [person](const Axis& a, CGraphNode* node) {
        return a.position(node) + pending_Below(node, person);
    };
    int64_t a = position(axis, person) + axis.extent(person);
    for (CGraphNode* family : contour.levels[1].nodes) {
        const int64_t owed = pending_Below(family, person);
        axis.set(family, gdi::saturate_Long(a + s - owed));
        a = position(axis, family) + axis.extent(family);
    }
    Outline::Level& row = contour.levels[0];
    row.nodes.insert(row.nodes.end(), contour.levels[1].nodes.begin(), contour.levels[1].nodes.end());
    row.back = pending_Below(row.nodes.back(), person) - contour.base;
    contour.levels.erase(contour.levels.begin() + 1);
    if (contour.levels.size() < 2) return;
    const int64_t delta = (contour.front(axis, 1) + contour.back_End(axis, 1) - contour.back_End(axis, 0) -
                           contour.front(axis, 0)) >>
                          1;
    for (CGraphNode* node : contour.levels[0].nodes)
        axis.shift(node, gdi::saturate_Long(delta));
}

bool overlaps(LONG b, LONG a, LONG c, LONG w) {
    return (c < b && b < c + w) || (c < b + a && b + a < c + w) || (b < c && c + w < b + a);
}

}  // namespace

int CComposerRun::sibling(const CGraphNode* node) const {
    const int type = node->type();
    return type >= 0 && type < 8 ? config_.siblings.pixels[static_cast<std::size_t>(type)] : 0;
}

int CComposerRun::generation(const CGraphNode* node) const {
    const int type = node->type();
    return type >= 0 && type < 4 ? config_.generations.pixels[static_cast<std::size_t>(type)] : 0;
}

void CComposerRun::install_Tables() {
    config_.frames.resolve(composer_.get_Styles().box_Styles());
    config_.lines.resolve(composer_.get_Styles().connectors());
}

void CComposerRun::attach_Entries() {
    for (CGraphNode* node : placed_)
        node->box->attach_Entries(config_);
}

bool CComposerRun::do_Layout(CGraphNode* root) {
    placed_.clear();
    if (!root) return false;
    if (composer_.is_Indented()) {
        arrange_Indented(root);
        return true;
    }
    if (!arrange_Tree(root)) return false;
    return true;
}

bool CComposerRun::arrange_Tree(CGraphNode* root) {
    install_Tables();
    const CContour contour = place_Subtree(root);
    if (contour.empty()) return false;
    space_Generations(contour);
    attach_Entries();
    if (composer_.is_Fan()) {
        const float pi = 3.1415927f;
        const float halfAngle =
            static_cast<float>(config_.fanAngle) * pi / static_cast<float>(config_.fanAngleMax + 1);
        bend_Fan(contour, halfAngle);
    } else {
        for (CGraphNode* node : placed_)
            node->box->set_FinalRect(node->rect());
    }
    return true;
}

CContour CComposerRun::place_Subtree(CGraphNode* root) {
    const Axis axis{composer_.sibling_AxisX()};
    const bool rows = composer_.has_PartnerRows();
    struct Frame {
        CGraphNode* node;
        std::size_t next = 0;
        std::pmr::vector<Outline> placed;
    };
    const std::size_t firstPlaced = placed_.size();
    std::pmr::vector<Frame> stack(memory_);
    Outline result(memory_);
    // The children's outlines are copied, not moved, when their vector grows: it has room for all.
    const auto open = [&stack, this](CGraphNode* node) {
        node->pendingShift = 0;
        placed_.push_back(node);
        stack.push_back({node, 0, std::pmr::vector<Outline>(memory_)});
        stack.back().placed.reserve(node->children.size());
    };
    open(root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        CGraphNode* node = top.node;
        if (top.next < node->children.size()) {
            open(node->children[top.next++]);
            continue;
        }
        Outline contour(memory_);
        if (!top.placed.empty()) merge_Children(axis, node, top.placed, contour);
        contour.levels.push_front(Outline::Level{CLevel({node}, memory_), -contour.base, -contour.base});
        // A partner row holds a person and its families; the parents of an ancestor or of a start box
        // stay a generation further out, or both lines of parents would share the start box's row.
        if (rows && node->type() == kPersonNode && !node->children.empty() &&
            node->children.front()->type() == kFamilyNode)
            make_PartnerRow(axis, sibling(node), contour);
        stack.pop_back();
        if (stack.empty()) {
            result = std::move(contour);
            break;
        }
        // Fit the finished subtree against its elder siblings, spreading those between evenly.
        std::pmr::vector<Outline>& v = stack.back().placed;
        v.push_back(std::move(contour));
        const std::size_t i = v.size() - 1;
        if (i == 0) continue;
        const int s = sibling(stack.back().node);
        int64_t d = need(axis, v[i - 1], v[i]);
        std::size_t best = i - 1;
        int64_t earlier = 0;
        // A younger sibling lies beyond an elder one on every level both reach, so no elder one needs more
        // room than the younger ones looked at once these reach as deep as the new subtree: compared with
        // every elder sibling, each child of a family of 100,000 took the time of all before it.
        std::size_t reached = v[i - 1].levels.size();
        for (std::size_t j = i - 1; j-- > 0 && reached < v[i].levels.size();) {
            const int64_t e = need(axis, v[j], v[i]);
            if (e > d) {
                earlier = d;
                d = e;
                best = j;
            }
            reached = std::max(reached, v[j].levels.size());
        }
        v[i].move_By(gdi::saturate_Long(d + s));
        if (best + 1 < i) {
            const int64_t spread = d - earlier;
            const int64_t span = static_cast<int64_t>(i - best);
            for (std::size_t k = best + 1; k < i; ++k)
                v[k].move_By(gdi::saturate_Long(spread * static_cast<int64_t>(k - best) / span));
        }
    }
    // Every node takes the moves owed by itself and its ancestors, a parent before its children.
    for (std::size_t n = firstPlaced; n < placed_.size(); ++n) {
        CGraphNode* node = placed_[n];
        if (node != root) node->pendingShift += node->parent->pendingShift;
        if (node->pendingShift) axis.shift(node, gdi::saturate_Long(node->pendingShift));
    }
    for (std::size_t n = firstPlaced; n < placed_.size(); ++n)
        placed_[n]->pendingShift = 0;
    CContour levels(memory_);
    for (Outline::Level& level : result.levels)
        levels.push_back(std::move(level.nodes));
    return levels;
}

void CComposerRun::space_Generations(const CContour& contour) const {
    const int orientation = composer_.get_Orientation();
    int64_t p = 0;
    for (const CLevel& level : contour) {
        LONG most = 0;
        for (CGraphNode* node : level) {
            CanvasRect& r = node->rect();
            const LONG value = gdi::saturate_Long(orientation == 0   ? p - r.height
                                                  : orientation == 3 ? p - r.width
                                                                     : p);
            if (orientation == 0 || orientation == 2)
                node->box->move_By(0, value - r.y);
            else
                node->box->move_By(value - r.x, 0);
            most = std::max(most, orientation == 0 || orientation == 2 ? r.height : r.width);
        }
        const int64_t step = static_cast<int64_t>(most) + generation(level.front());
        p = orientation == 0 || orientation == 3 ? p - step : p + step;
    }
}

void CComposerRun::bend_Fan(const CContour& contour, float halfAngle) const {
    if (contour.empty()) return;
    CanvasRect bounds{0, 0, 0, 0};
    bool first = true;
    for (const CLevel& level : contour) {
        const CanvasRect& a = level.front()->box->layout_Rect();
        const CanvasRect& b = level.back()->box->layout_Rect();
        const CanvasRect span{a.x, a.y, b.x + b.width - a.x, a.height};
        bounds = first ? span : united(bounds, span);
        first = false;
    }
    if (bounds.width <= 0) return;
    const float scale = halfAngle * 2 / static_cast<float>(bounds.width);
    const LONG centre = (bounds.width >> 1) + bounds.x;
    float radius = 1.0f / scale;
    const CConnector* radial = get_RadialTable().get_Connector(1);
    for (std::size_t k = 0; k < contour.size(); ++k) {
        const LONG gap =
            k + 1 < contour.size() ? contour[k + 1].front()->rect().y - contour[k].front()->rect().y : 0;
        const LONG r = static_cast<LONG>(radius);
        for (CGraphNode* node : contour[k]) {
            CanvasRect& layout = node->rect();
            const LONG mid = (layout.width + 2 * layout.x) / 2;
            const LONG half = layout.width / 2;
            const float angle = static_cast<float>(mid - centre) * scale;
            const CanvasRect unturned{-half, r, layout.width, layout.height};
            node->box->set_FinalRect(unturned);
            layout = CTransform2D::identity().rotate(angle).apply(unturned);
            node->box->set_Angle(angle);
            node->box->set_Connector(radial);
        }
        radius += static_cast<float>(gap);
    }
}

void CComposerRun::arrange_Indented(CGraphNode* root) {
    install_Tables();
    const bool column = composer_.sibling_AxisX();
    const bool setA = composer_.is_SetA();
    // Each subtree is arranged in its own frame and moved as a whole by an offset that is applied once at the
    // end, so no node is moved once per generation above it.
    struct Frame {
        CGraphNode* node;
        LONG room;
        std::size_t next = 0;
        LONG widest = 0;
        LONG along = 0;
        LONG across = 0;
        CanvasRect bounds;
    };
    std::vector<POINT> offsets;
    std::vector<CanvasRect> bounds;
    // Pre-order numbering for the offsets.
    placed_ = CChartGraph::collect_Subtree(root);
    std::unordered_map<const CGraphNode*, std::size_t> number;
    number.reserve(placed_.size());
    for (std::size_t i = 0; i < placed_.size(); ++i)
        number.emplace(placed_[i], i);
    offsets.assign(placed_.size(), POINT{0, 0});
    bounds.assign(placed_.size(), CanvasRect{0, 0, 0, 0});

    auto open = [&](CGraphNode* node, LONG room) {
        Frame frame{node, room, 0, 0, 0, 0, node->rect()};
        if (!node->children.empty()) {
            for (CGraphNode* child : node->children)
                frame.widest = std::max(frame.widest, column ? child->rect().width : child->rect().height);
            const CanvasRect& r = node->rect();
            const int s = sibling(node);
            const int g = generation(node);
            const LONG place = setA ? (room >> 1) - g - frame.widest : room - (room >> 1) + g;
            frame.along = column ? r.y + r.height + s : r.x + r.width + s;
            frame.across = place;
        }
        return frame;
    };
    std::vector<Frame> stack;
    stack.push_back(open(root, column ? root->rect().width : root->rect().height));
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.node->children.size()) {
            CGraphNode* child = top.node->children[top.next++];
            const LONG widest = top.widest;
            stack.push_back(open(child, widest));
            continue;
        }
        // The subtree of top is arranged in its own frame: hand it to the parent.
        Frame done = top;
        stack.pop_back();
        bounds[number[done.node]] = done.bounds;
        if (stack.empty()) break;
        Frame& parent = stack.back();
        CGraphNode* c = done.node;
        CanvasRect& cr = c->rect();
        const LONG dx = column ? parent.across - cr.x : parent.along - cr.x;
        const LONG dy = column ? parent.along - cr.y : parent.across - cr.y;
        offsets[number[c]] = POINT{dx, dy};
        // Right-aligned in the column (bottom-aligned in the row) in set A; the node alone moves.
        if (setA) {
            if (column)
                cr.x += parent.widest - cr.width;
            else
                cr.y += parent.widest - cr.height;
        }
        const CanvasRect sub = moved(done.bounds, dx, dy);
        const int s = sibling(c);
        parent.along =
            column ? gdi::add_Long(parent.along, sub.height + s) : gdi::add_Long(parent.along, sub.width + s);
        parent.bounds = united(parent.bounds, sub);
    }
    // Apply the offsets top-down: a node's position in the root's frame is its own plus its ancestors'.
    std::vector<POINT> total(placed_.size(), POINT{0, 0});
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        CGraphNode* node = placed_[i];
        POINT sum = offsets[i];
        if (node != root && node->parent) {
            const POINT above = total[number[node->parent]];
            sum.x = gdi::add_Long(sum.x, above.x);
            sum.y = gdi::add_Long(sum.y, above.y);
        }
        total[i] = sum;
        node->box->move_By(sum.x, sum.y);
        node->box->set_SubtreeBounds(moved(bounds[i], sum.x, sum.y));
    }
    attach_Entries();
    for (CGraphNode* node : placed_)
        node->box->set_FinalRect(node->rect());
}

int mover_Gap(int orientation, const std::vector<CGraphNode*>& a, const std::vector<CanvasRect>& b) {
    int best = INT_MAX;
    const bool vertical = orientation == 0 || orientation == 2;
    for (CGraphNode* p : a) {
        const CanvasRect& pr = p->rect();
        for (const CanvasRect& qr : b) {
            const bool over = vertical ? overlaps(pr.x, pr.width, qr.x, qr.width)
                                       : overlaps(pr.y, pr.height, qr.y, qr.height);
            if (!over) continue;
            int64_t gap = 0;
            switch (orientation) {
                case 0:
                    gap = static_cast<int64_t>(pr.y) - (static_cast<int64_t>(qr.y) + qr.height);
                    break;
                case 2:
                    gap = static_cast<int64_t>(qr.y) - (static_cast<int64_t>(pr.y) + pr.height);
                    break;
                case 3:
                    gap = static_cast<int64_t>(pr.x) - (static_cast<int64_t>(qr.x) + qr.width);
                    break;
                default:
                    gap = static_cast<int64_t>(qr.x) - (static_cast<int64_t>(pr.x) + pr.width);
                    break;
            }
            best = static_cast<int>(std::min<int64_t>(best, std::max<int64_t>(gap, INT_MIN)));
        }
    }
    return best;
}

int mover_Gap(int orientation, const std::vector<CGraphNode*>& a, const std::vector<CGraphNode*>& b) {
    std::vector<CanvasRect> rects;
    rects.reserve(b.size());
    for (CGraphNode* q : b)
        rects.push_back(q->rect());
    return mover_Gap(orientation, a, rects);
}

void mover_Shift(int orientation, int delta, const std::vector<CGraphNode*>& group) {
    const bool vertical = orientation == 0 || orientation == 2;
    for (CGraphNode* node : group) {
        CanvasRect& r = node->rect();
        CanvasRect f = node->box->final_Rect();
        if (vertical) {
            r.y = gdi::add_Long(r.y, delta);
            f.y = gdi::add_Long(f.y, delta);
        } else {
            r.x = gdi::add_Long(r.x, delta);
            f.x = gdi::add_Long(f.x, delta);
        }
        node->box->set_FinalRect(f);
    }
}

}  // namespace TavGraph
