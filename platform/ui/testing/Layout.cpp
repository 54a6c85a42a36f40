/*
 * Checks the geometry of a window's shown children and collects every problem as text, so that one
 * run reports them all. Each child is held against its own best size, its parent's client area and
 * the siblings after it; panels are then searched the same way. Rectangles are relative to the
 * parent, so only windows of the same parent are compared with each other.
 */
#include "platform/ui/testing/Layout.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <sstream>
#include <vector>

#include "platform/ui/Hwnd.h"

namespace ui::testing {
namespace {

std::string name_Of(wxWindow* window) {
    std::ostringstream out;
    out << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << " "
        << get_WindowInfo(hwnd_Of(window)).id << " \"" << window->GetLabel().utf8_string() << "\"";
    return out.str();
}

std::string text_Of(const wxRect& rect) {
    std::ostringstream out;
    out << "(" << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ")";
    return out.str();
}

void check(wxWindow* parent, std::vector<std::string>& problems) {
    std::vector<wxWindow*> shown;
    // Hidden children take no part in what is seen, and a dialog is a child by ownership only: its
    // position is on the screen, not in the parent.
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) shown.push_back(child);
    const wxRect client(wxPoint(0, 0), parent->GetClientSize());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        wxWindow* a = shown[i];
        const wxRect ra = a->GetRect();
        const wxSize best = a->GetBestSize();
        // A scrolling control's best size is its content's, which depends on its own size (a scroll bar comes
        // and goes): its content scrolls instead.
        const bool scrolls = dynamic_cast<wxScrollHelperBase*>(a) != nullptr;
        // A label that shortens its text with an ellipsis shows what fits.
        const bool shortens = dynamic_cast<wxStaticText*>(a) && a->HasFlag(wxST_ELLIPSIZE_MASK);
        // A shortening label may be narrower than its text but not lower than its best height, as
        // an ellipsis saves only width.
        if (!scrolls && !(shortens && ra.height >= best.y) && (ra.width < best.x || ra.height < best.y))
            problems.push_back(name_Of(a) + " " + text_Of(ra) + " is below its best size " +
                               std::to_string(best.x) + "x" + std::to_string(best.y));
        if (!client.Contains(ra))
            problems.push_back(name_Of(a) + " " + text_Of(ra) + " reaches outside the client area " +
                               text_Of(client));
        // Starting after `i` reports each overlapping pair once.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            wxWindow* b = shown[j];
            const wxRect rb = b->GetRect();
            // Touching edges do not intersect: a control 10 wide at x 0 and a neighbour at x 10
            // are fine.
            if (!ra.Intersects(rb)) continue;
            // A group box frames its siblings.
            if (dynamic_cast<wxStaticBox*>(a) && ra.Contains(rb)) continue;
            // Either of the two may be the box, whatever their order. A control that sticks out of
            // its box is still reported.
            if (dynamic_cast<wxStaticBox*>(b) && rb.Contains(ra)) continue;
            problems.push_back(name_Of(a) + " " + text_Of(ra) + " overlaps " + name_Of(b) + " " +
                               text_Of(rb));
        }
        // Only panels are entered, so the inner windows of other controls go unchecked. The window
        // first passed in is searched whatever its class.
        if (dynamic_cast<wxPanel*>(a)) check(a, problems);
    }
}

}  // namespace

::testing::AssertionResult check_Layout(wxWindow* window) {
    if (!window) return ::testing::AssertionFailure() << "no window";
    std::vector<std::string> problems;
    check(window, problems);
    if (problems.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    // One problem a line, all in a single assertion message.
    for (const std::string& problem : problems)
        failure << problem << "\n";
    return failure;
}

}  // namespace ui::testing
