// Layouts a dialog names: panes over box sizers, the way its code describes them,
//
//     apply_Panes(dialog, hpane(5) << item(8532, grow) << (vpane(5) << item(8355, top) << item(8309,
//     grow_v)));
//
// An item is a direct child of the window by control id; its fixed size is its size when the layout is
// made (for a control of an earlier layout, the size that layout kept), but at least its best size. A pane
// grows along an axis when one of its items does. A window laid out anew keeps its size unless the new
// layout needs more. MoveWindow on a control a sizer manages sets its size hint (the layout places it);
// other windows move.
#pragma once

#include <wx/gdicmn.h>

#include <set>
#include <variant>
#include <vector>

#include "platform/win/types.h"

class wxSizer;
class wxWindow;

namespace ui {

enum PaneMode : unsigned {
    fixed = 0,
    grow_h = 1,
    grow_v = 2,
    grow = grow_h | grow_v,
    top = 4,  // alignment across the pane's direction
    bottom = 8,
    left = 16,
    right = 32,
    centre = 64,
};

struct PaneItem {
    int id;  // 0: an empty space that grows as `mode` says
    unsigned mode = fixed;
};

class Pane {
public:
    Pane(bool horizontal, int gap) : horizontal_(horizontal), gap_(gap) {}
    Pane& operator<<(const PaneItem& item) &;
    Pane& operator<<(const Pane& pane) &;
    Pane&& operator<<(const PaneItem& item) && { return std::move(*this << item); }
    Pane&& operator<<(const Pane& pane) && { return std::move(*this << pane); }

    // The sizer over the window's children; null when a named control is missing. A control whose id is in
    // `placed` (laid out before) keeps its size hint; others keep the size they have now.
    wxSizer* make(wxWindow* into, const std::set<int>& placed = {}) const;
    // Adds the ids of the controls the pane names.
    void add_Ids(std::set<int>& ids) const;
    // Whether every control the pane names is a child of the window.
    bool complete(wxWindow* into) const;
    // Whether anything in the pane grows along that axis.
    bool grows(bool horizontally) const;

private:
    // Calls visit for each control item, nested panes' too, while it answers true; false when it stopped.
    template <class Visit>
    bool all_Items(Visit visit) const;

    bool horizontal_;
    int gap_;
    std::vector<std::variant<PaneItem, Pane>> children_;
};

inline Pane hpane(int gap = 5) {
    return Pane(true, gap);
}
inline Pane vpane(int gap = 5) {
    return Pane(false, gap);
}
inline PaneItem item(int id, unsigned mode = fixed) {
    return {id, mode};
}
// Space that pushes the items after it to the end of the pane.
inline PaneItem item_growing() {
    return {0, grow};
}

// Replaces the window's layout by the panes, with a border around them; false when a control is missing
// (the old layout stays).
bool apply_Panes(wxWindow* into, const Pane& root, int border = 7);

// Keeps the control at least at `wanted`, and never below its best size; one-line controls keep the
// platform's height unless more is wanted.
void keep_AtLeast(wxWindow* window, const wxSize& wanted);

// Win32's MoveWindow: a control in a sizer gets the size as its size hint (at least its best size) and its
// parent lays out again; a window no sizer manages moves to the place and size.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

}  // namespace ui
