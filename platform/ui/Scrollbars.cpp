#include "platform/ui/Scrollbars.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace ui {

void use_ClassicScrollbars(wxWindow* window) {
    // A window with scroll bars is a scrolled window of the toolkit around its drawing area.
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

}  // namespace ui
