/*
 * Turns the rectangles of a template's controls into nested box sizers. The constructor makes the
 * nodes, hangs them under their group boxes and marks what may grow. apply() passes the top nodes
 * to add(), which places a single control or box directly and gives a larger group to make();
 * make() cuts that group and calls add() for each part, until single nodes remain. Nodes point at
 * each other and into items_, so neither vector may change after construction. Once the window is
 * shown, refit() corrects the minimum sizes from the controls' real measurements.
 */
#include "platform/ui/dialogs/RowLayout.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/ui/dialogs/BoxSizer.h"
#include "platform/ui/dialogs/ControlStyles.h"

namespace ui {

namespace {

using Nodes = std::vector<const RowLayout::Node*>;

bool grows_Wide(const Item& item) {
    switch (item.kind) {
        case Ctl::Edit:
        case Ctl::Combo:
        case Ctl::ComboList:
        case Ctl::ListBox:
        case Ctl::ListView:
        case Ctl::TreeView:
        case Ctl::Tab:
        case Ctl::Slider:
        case Ctl::Progress:
        case Ctl::RichEdit:
        case Ctl::Custom:
        case Ctl::Control:
        case Ctl::Group:
            return true;
        case Ctl::Static: {
            // The type is a value within the style bits, not a flag of its own, so it is masked
            // out before the comparison. Only a horizontal line grows; other statics keep their
            // width.
            const DWORD type = style_Of(item) & SS_TYPEMASK;
            return type == SS_ETCHEDHORZ;
        }
        default:
            return false;
    }
}

// Group boxes are not tall by themselves: they stretch only when the constructor walks up to them
// from a tall control inside.
bool is_Tall(const Item& item) {
    switch (item.kind) {
        case Ctl::ListBox:
        case Ctl::ListView:
        case Ctl::TreeView:
        case Ctl::Tab:
        case Ctl::Custom:
        case Ctl::Control:
            return true;
        case Ctl::Edit:
        case Ctl::RichEdit:
            return (style_Of(item) & ES_MULTILINE) != 0;
        default:
            return false;
    }
}

// The list must not be empty, since the first node starts the union; apply() and add() check this
// before they call.
wxRect bounds(const Nodes& nodes) {
    wxRect all = nodes.front()->rect;
    for (const auto* node : nodes)
        all.Union(node->rect);
    return all;
}

// Clusters of nodes whose spans overlap along one axis by more than `slack`, in order along it.
std::vector<Nodes> cut(Nodes nodes, bool byY, int slack) {
    auto begin = [byY](const RowLayout::Node* n) { return byY ? n->rect.y : n->rect.x; };
    auto end = [byY](const RowLayout::Node* n) {
        // GetBottom() and GetRight() name the last pixel inside the rectangle, so 1 is added to
        // get the first one past it.
        return byY ? n->rect.GetBottom() + 1 : n->rect.GetRight() + 1;
    };
    // The sort is stable, so controls that start at the same place keep their template order.
    std::stable_sort(nodes.begin(), nodes.end(), [&](auto* a, auto* b) { return begin(a) < begin(b); });
    std::vector<Nodes> groups;
    int reach = 0;
    for (const auto* node : nodes) {
        // With a slack of 3 and a group reaching to 24, a node starting at 22 opens a new group,
        // while one starting at 15 joins.
        if (groups.empty() || begin(node) >= reach - slack) {
            groups.emplace_back();
            reach = end(node);
        } else {
            // The furthest end counts, not the last one: a list from 0 to 100 holds buttons at 0
            // to 20 and 30 to 50 in one group with it.
            reach = std::max(reach, end(node));
        }
        groups.back().push_back(node);
    }
    return groups;
}

bool any_Grows(const Nodes& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](auto* n) { return n->grows; });
}
bool any_Stretch(const Nodes& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](auto* n) { return n->stretch; });
}

// Lets each control's best size count again where the template asked for no more, and fits the window.
void refit(wxWindow* into) {
    if (!into->GetSizer()) return;
    const wxSize before = into->GetClientSize();
    for (wxWindow* child : into->GetChildren()) {
        const wxSize least = child->GetMinSize();
        if (least == wxDefaultSize) continue;
        // Measured without our request: a GTK widget's best size includes it.
        child->SetMinSize(wxDefaultSize);
        child->InvalidateBestSize();
        const wxSize best = child->GetBestSize();
        // A request stays only where it exceeds the best size. A minimum of 200 x 14 against a
        // best size of 120 x 25 becomes 200 x -1, so the height follows the control.
        child->SetMinSize(wxSize(least.x < 0 || least.x > best.x ? least.x : -1,
                                 least.y < 0 || least.y > best.y ? least.y : -1));
    }
    into->GetSizer()->SetSizeHints(into);
    // SetSizeHints() may have shrunk the window to its fit, so its earlier client size is taken as
    // the least.
    into->SetClientSize(at_Least(into->GetClientSize(), before));
    into->Layout();
}

}  // namespace

void refit_Layout(wxWindow* into) {
    if (into) refit(into);
}

RowLayout::RowLayout(std::vector<BuiltItem> items, const BaseUnits& units)
    : items_(std::move(items)), units_(units) {
    // One node a window: an edit and its up-down share one.
    nodes_.reserve(items_.size());
    std::vector<wxWindow*> seen;
    for (const BuiltItem& built : items_) {
        // The first item that names a window gives the node its rectangle and kind; later ones for
        // the same window add nothing.
        if (std::find(seen.begin(), seen.end(), built.window) != seen.end()) continue;
        seen.push_back(built.window);
        Node node{&built, built.rect};
        node.grows = grows_Wide(*built.item);
        nodes_.push_back(node);
    }
    // A control belongs to the smallest group box that holds its centre.
    for (Node& node : nodes_) {
        const wxPoint centre(node.rect.x + node.rect.width / 2, node.rect.y + node.rect.height / 2);
        const Node* best = nullptr;
        for (const Node& box : nodes_) {
            if (&box == &node || box.built->item->kind != Ctl::Group || !box.rect.Contains(centre)) continue;
            const long area = static_cast<long>(box.rect.width) * box.rect.height;
            // A parent must be strictly larger than its child. Two boxes of equal size can
            // therefore not become each other's parent, and each walk up the parents comes to an
            // end.
            if (area <= static_cast<long>(node.rect.width) * node.rect.height) continue;
            if (!best || area < static_cast<long>(best->rect.width) * best->rect.height) best = &box;
        }
        node.parent = best;
    }
    // Runs once all parents are known, which lists the children in template order.
    for (Node& node : nodes_)
        if (node.parent) const_cast<Node*>(node.parent)->children.push_back(&node);
    // The lowest tall control grows in height, with the boxes around it.
    Node* lowest = nullptr;
    for (Node& node : nodes_) {
        // A hidden control must not claim the height that a visible one could use. When two reach
        // equally low, the first in the template wins.
        if (!is_Tall(*node.built->item) || !node.built->window->IsShown()) continue;
        if (!lowest || node.rect.GetBottom() > lowest->rect.GetBottom()) lowest = &node;
    }
    for (const Node* node = lowest; node; node = node->parent)
        const_cast<Node*>(node)->stretch = true;
}

void RowLayout::add(wxSizer* sizer, wxWindow* into, const Nodes& group, const wxRect& area, bool inVertical) {
    const wxRect rect = bounds(group);
    const bool grows = any_Grows(group);
    const bool stretch = any_Stretch(group);
    wxSizer* element = nullptr;
    wxWindow* window = nullptr;
    if (group.size() == 1 && group.front()->built->item->kind == Ctl::Group) {
        const Node* box = group.front();
        auto* frame = new BoxSizer(static_cast<wxStaticBox*>(box->built->window), wxVERTICAL);
        if (!box->children.empty()) {
            // The contents are measured against their own bounds, not the box's frame, so the
            // empty border in the template does not count as an offset when they are aligned.
            const wxRect inner = bounds(box->children);
            add(frame, into, box->children, inner, true);
        }
        element = frame;
    } else if (group.size() == 1) {
        window = group.front()->built->window;
    } else {
        // A row spans its container's width, a column its height: alignment compares against those.
        const wxRect span = inVertical ? wxRect(area.x, rect.y, area.width, rect.height)
                                       : wxRect(rect.x, area.y, rect.width, area.height);
        element = make(into, group, span);
    }
    int flags = 0;
    int proportion = 0;
    if (inVertical) {
        // With cx 6 and an area 300 wide, a button at x 220 and 75 wide has 220 pixels on its left
        // and 5 on its right. 220 is more than 5 + 12, so it goes to the right.
        proportion = stretch ? 1 : 0;
        if (grows) {
            flags = wxEXPAND;
        } else if (rect.x - area.x > area.GetRight() - rect.GetRight() + 2 * units_.cx) {
            flags = wxALIGN_RIGHT;  // placed on the right in the template (a button column)
        }
    } else {
        // The template width serves as the share: fields 200 and 100 wide divide the room about 2
        // to 1. The lower bound of 1 keeps a field of no width growing too.
        proportion = grows ? std::max(1, rect.width) : 0;
        // A label 10 high, 3 pixels below the top of a row 80 high, stays at the top with cy 13
        // (20 < 80 and 3 < 6). Beside a single-line field it is more than half the row's height
        // and is centred.
        if (stretch) {
            flags = wxEXPAND;
        } else if (rect.height * 2 < area.height && rect.y - area.y < units_.cy / 2) {
            flags = wxALIGN_TOP;
        } else {
            flags = wxALIGN_CENTER_VERTICAL;
        }
    }
    if (window) {
        sizer->Add(window, proportion, flags);
    } else {
        sizer->Add(element, proportion, flags);
    }
}

wxSizer* RowLayout::make(wxWindow* into, const Nodes& nodes, const wxRect& area) {
    // Controls that touch by a pixel or two are still apart (rounding of dialog units).
    std::vector<Nodes> rows = cut(nodes, true, units_.cy / 8 + 1);
    // Rows are tried first and columns only when everything falls into one row. With cy 16 the
    // slack between rows is 16 / 8 + 1 = 3 pixels.
    const bool byRows = rows.size() > 1;
    std::vector<Nodes> groups = byRows ? rows : cut(nodes, false, units_.cx / 4 + 1);
    if (groups.size() == 1) {
        // Overlapping controls that no cut separates: one row by their left edges.
        groups.clear();
        // Splitting into single nodes also ends the recursion: otherwise add() would hand the same
        // group back to make() without end.
        Nodes sorted = nodes;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](auto* a, auto* b) { return a->rect.x < b->rect.x; });
        for (const auto* node : sorted)
            groups.push_back({node});
    }
    auto* sizer = new wxBoxSizer(byRows ? wxVERTICAL : wxHORIZONTAL);
    // With cx 6, gaps of 140 left and 5 right push the row to the right with one spacer. Gaps of
    // 100 and 105 differ by no more than 12, so the row is centred and gets a second spacer after
    // the loop.
    if (!byRows && !any_Grows(nodes)) {
        // A row of fixed controls keeps its place: on the right (OK, Cancel) or centred.
        const int left = bounds(groups.front()).x - area.x;
        const int right = area.GetRight() - bounds(groups.back()).GetRight();
        if (left > right + 2 * units_.cx)
            sizer->AddStretchSpacer();
        else if (left > units_.cx * 2 && std::abs(left - right) <= 2 * units_.cx)
            sizer->AddStretchSpacer();
    }
    int previous = -1;
    for (const Nodes& group : groups) {
        const wxRect rect = bounds(group);
        const int start = byRows ? rect.y : rect.x;
        // The template's gap is kept within limits: overlapping neighbours get 2 pixels, and with
        // cx 6 a gap of 40 becomes 24. The first group has no gap before it.
        if (previous >= 0) sizer->AddSpacer(std::clamp(start - previous, 2, 4 * units_.cx));
        add(sizer, into, group, area, byRows);
        previous = byRows ? rect.GetBottom() + 1 : rect.GetRight() + 1;
    }
    if (!byRows && !any_Grows(nodes)) {
        const int left = bounds(groups.front()).x - area.x;
        const int right = area.GetRight() - bounds(groups.back()).GetRight();
        // A row pushed to the right fails this test, as its left gap is more than 2 * cx larger,
        // so nothing is added to balance its spacer.
        if (left > units_.cx * 2 && std::abs(left - right) <= 2 * units_.cx) sizer->AddStretchSpacer();
    }
    return sizer;
}

void RowLayout::apply(wxWindow* into, const wxSize& size) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    Nodes top;
    for (const Node& node : nodes_)
        if (!node.parent) top.push_back(&node);
    if (!top.empty()) {
        const wxRect all = bounds(top);
        // The nearer of the left and top edges sets the margin on all sides: with cx 6, an edge of
        // 3 gives 6 and one of 40 gives 24.
        const int margin = std::clamp(std::min(all.x, all.y), units_.cx, 4 * units_.cx);
        // The area reaches past the controls by the same distance they keep at the left and top. A
        // size of -1 loses against that, so the default size needs no case of its own.
        const wxRect area(0, 0, std::max(size.x, all.GetRight() + all.x),
                          std::max(size.y, all.GetBottom() + all.y));
        auto* inner = new wxBoxSizer(wxVERTICAL);
        add(inner, into, top, area, true);
        outer->Add(inner, 1, wxEXPAND | wxALL, margin);
    }
    // The window takes over the sizer and deletes the one it had before.
    into->SetSizer(outer, true);
    outer->SetSizeHints(into);
    // Lists and trees measure themselves anew once the window is on screen: fit again then, and once more
    // when the toolkit has settled.
    into->Bind(wxEVT_SHOW, [into](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        // The handlers hold only the window, not this object, so the RowLayout may be gone by the
        // time the window is shown.
        refit(into);
        into->CallAfter([into] { refit(into); });
    });
    // Only enlarges: a fit that is already larger than the requested size is left as it is.
    if (size.IsFullySpecified()) {
        const wxSize client = into->GetClientSize();
        if (size.x > client.x || size.y > client.y) into->SetClientSize(at_Least(client, size));
    }
    into->Layout();
}

}  // namespace ui
