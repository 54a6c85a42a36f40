#include "platform/ui/ClientOffset.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <optional>

namespace ui {

namespace {

// A client area's origin in its native top-level window.
struct Placed {
    GdkWindow* top = nullptr;
    wxPoint origin;
};

// As the toolkit's client-to-screen mapping finds the client area, less the top-level window's place on the
// screen; nullopt when the window has no place of the toolkit's yet.
std::optional<Placed> placed_Client(const wxWindow* window) {
    if (!window || !window->m_widget || window->GetLayoutDirection() == wxLayout_RightToLeft)
        return std::nullopt;
    GtkWidget* client = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    GdkWindow* at = gtk_widget_get_window(client);
    if (!at) return std::nullopt;
    Placed placed;
    // A control without a window of its own lies at its allocation in its parent's window.
    if (!window->m_wxwindow && !gtk_widget_get_has_window(window->m_widget)) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(window->m_widget, &allocation);
        placed.origin = wxPoint(allocation.x, allocation.y);
    }
    for (; at; at = gdk_window_get_parent(at)) {
        if (gdk_window_get_window_type(at) != GDK_WINDOW_CHILD) {
            placed.top = at;
            return placed;
        }
        int x = 0, y = 0;
        gdk_window_get_position(at, &x, &y);
        placed.origin += wxPoint(x, y);
    }
    return std::nullopt;
}

}  // namespace

wxPoint client_Offset(const wxWindow* window, const wxWindow* other) {
    const std::optional<Placed> from = placed_Client(window);
    const std::optional<Placed> to = placed_Client(other);
    if (from && to && from->top == to->top) return to->origin - from->origin;
    return window->ScreenToClient(other->ClientToScreen(wxPoint(0, 0)));
}

}  // namespace ui
