/*
 * Counts GTK's owner-change signals for the CLIPBOARD selection, so that a caller can compare two
 * counts to tell whether an answer it kept still holds.
 */
#include "platform/ui/dragdrop/ClipboardOwner.h"

#include <gtk/gtk.h>

namespace ui {

namespace {

unsigned g_clipboardOwnerGeneration = 0;

void on_ClipboardOwnerChange(GtkClipboard*, GdkEvent*, gpointer) {
    ++g_clipboardOwnerGeneration;
}

// Connected once, on the first question; false when the display gives no owner-change notices.
bool watch_ClipboardOwner() {
    // The static keeps the first result, so a display that fails here is not tried again and later
    // calls go on answering false.
    static const bool watching = [] {
        GdkDisplay* display = gdk_display_get_default();
        if (!display || !gdk_display_supports_selection_notification(display)) return false;
        GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
        if (!clipboard) return false;
        g_signal_connect(clipboard, "owner-change", G_CALLBACK(on_ClipboardOwnerChange), nullptr);
        return true;
    }();
    return watching;
}

}  // namespace

std::optional<unsigned> clipboard_OwnerGeneration() {
    if (!watch_ClipboardOwner()) return std::nullopt;
    return g_clipboardOwnerGeneration;
}

}  // namespace ui
