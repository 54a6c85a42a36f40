#include "platform/ui/dragdrop/DragImage.h"

#include <gtk/gtk.h>
#include <wx/dnd.h>
#include <wx/image.h>
#include <wx/imaglist.h>

namespace ui {

namespace {

std::optional<DragImageState>& current() {
    static std::optional<DragImageState> image;
    return image;
}

// The running drag that carries the image, from the toolkit's start of it to its end.
struct Running {
    GdkDragContext* context = nullptr;
    GtkWidget* widget = nullptr;
    gulong begun = 0;
    guint pending = 0;
};

Running& running() {
    static Running state;
    return state;
}

// The picture as the drag's icon, or a clear pixel while it is hidden or gone.
void put_Icon() {
    GdkDragContext* context = running().context;
    if (!context) return;
    if (current() && current()->shown) {
        if (GdkPixbuf* picture = current()->image.GetPixbuf()) {
            gtk_drag_set_icon_pixbuf(context, picture, current()->hotspot.x, current()->hotspot.y);
            return;
        }
    }
    GdkPixbuf* clear = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1);
    gdk_pixbuf_fill(clear, 0);
    gtk_drag_set_icon_pixbuf(context, clear, 0, 0);
    g_object_unref(clear);
}

gboolean put_Pending(gpointer) {
    running().pending = 0;
    put_Icon();
    return G_SOURCE_REMOVE;
}

// The toolkit's drop source puts an icon of its own on the drag right after it has begun; the picture
// replaces it as soon as the drag's loop runs.
void drag_Begun(GtkWidget*, GdkDragContext* context, gpointer) {
    Running& state = running();
    if (state.context) g_object_unref(state.context);
    state.context = GDK_DRAG_CONTEXT(g_object_ref(context));
    if (!state.pending) state.pending = g_idle_add(put_Pending, nullptr);
}

}  // namespace

bool begin_DragImage(const wxBitmap& image, wxPoint hotspot) {
    current().reset();
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
    current() = DragImageState{image, hotspot, wxPoint(), false};
    return true;
}

bool begin_DragImage(const wxImageList& list, int index, wxPoint hotspot) {
    if (index < 0 || index >= list.GetImageCount()) {
        current().reset();
        return false;
    }
    return begin_DragImage(list.GetBitmap(index), hotspot);
}

void move_DragImage(wxPoint screen) {
    if (current()) current()->at = screen;
}

void show_DragImage(bool show) {
    if (!current() || current()->shown == show) return;
    current()->shown = show;
    if (running().context && !running().pending) put_Icon();
}

void end_DragImage() {
    current().reset();
    if (running().context && !running().pending) put_Icon();
}

std::optional<DragImageState> drag_Image() {
    return current();
}

wxBitmap drag_Icon() {
    return current() ? current()->image : wxBitmap();
}

void watch_DragIcon(wxDropSource& drag) {
    end_DragIcon();
    if (!current() || !drag.m_widget) return;
    Running& state = running();
    state.widget = GTK_WIDGET(g_object_ref(drag.m_widget));
    state.begun = g_signal_connect(state.widget, "drag-begin", G_CALLBACK(drag_Begun), nullptr);
}

void end_DragIcon() {
    Running& state = running();
    if (state.pending) g_source_remove(state.pending);
    if (state.widget) {
        if (state.begun) g_signal_handler_disconnect(state.widget, state.begun);
        g_object_unref(state.widget);
    }
    if (state.context) g_object_unref(state.context);
    state = Running{};
}

}  // namespace ui
