// The layout of a template that names no panes: its controls' rectangles cut into rows (by vertical overlap)
// and columns (by horizontal overlap), recursively, over box sizers. Labels, buttons, checks and icons keep
// their size; fields grow in width; the lowest list, tree, multi-line edit or hosted control grows in
// height. Group boxes frame their contents with a wxStaticBoxSizer that leaves the box to the dialog. No
// control goes below its best size or its template size, so a template that overlaps at the platform's
// control heights is pushed apart instead.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

#include "platform/ui/dialogs/DialogBuilder.h"

class wxSizer;
class wxWindow;

namespace ui {

// Lets the best sizes of a laid-out window's controls count again and lays it out, keeping its size. For a
// pane inside another window: it is fitted when it is shown, and GTK measures its fields anew once their
// top-level window is on screen.
void refit_Layout(wxWindow* into);

class RowLayout {
public:
    RowLayout(std::vector<BuiltItem> items, const BaseUnits& units);

    // Lays the items out in `into` (their parent), which gets at least `size` when it is larger.
    void apply(wxWindow* into, const wxSize& size = wxDefaultSize);

    // One control, or a group box with its contents.
    struct Node {
        const BuiltItem* built;
        wxRect rect;
        const Node* parent = nullptr;
        std::vector<const Node*> children;  // a group box's contents
        bool grows = false;                 // in width
        bool stretch = false;               // in height: the lowest tall control and the boxes around it
    };

private:
    wxSizer* make(wxWindow* into, const std::vector<const Node*>& nodes, const wxRect& area);
    void add(wxSizer* sizer, wxWindow* into, const std::vector<const Node*>& group, const wxRect& area,
             bool inVertical);

    std::vector<BuiltItem> items_;
    BaseUnits units_;
    std::vector<Node> nodes_;
};

}  // namespace ui
