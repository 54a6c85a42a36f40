// The document view over evince's view widget, in a scrolled window that a native window puts into the
// parent. The file loads on a thread of its own, so a document that takes too long to open is given up.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <evince-document.h>
#include <evince-view.h>
#include <gtk/gtk.h>
#include <wx/nativewin.h>
#include <wx/weakref.h>

#include "platform/text/text.h"
#include "platform/ui/widgets/DocumentView.h"
#include "platform/win/export.h"

namespace {

// What the loading thread hands back; the view may have given up waiting by then.
struct LoadState {
    std::mutex mutex;
    std::condition_variable done_Signal;
    // Both are set under the mutex, and the first one decides who releases the document: after
    // done the waiting load() takes it, after abandoned the thread drops it.
    bool done = false, abandoned = false;
    EvDocument* document = nullptr;
    std::string error;
};

// One document loads at a time: evince's backends register their types on first use, which two loads at
// once (one given up, one new) would do twice.
std::mutex& factory_Mutex() {
    static std::mutex mutex;
    return mutex;
}

// Runs detached, with its own copy of the shared pointer, so the state outlives a load() that has
// already returned. Failure is reported as a null document with the error text.
void load_On_Thread(const std::shared_ptr<LoadState>& state, const std::string& uri) {
    GError* error = nullptr;
    EvDocument* document = nullptr;
    {
        // A load that follows a given-up one waits here, and the wait counts against its own
        // limit: if the old file needs 3 more seconds and the limit is 5, 2 are left.
        std::lock_guard factory(factory_Mutex());
        document = ev_document_factory_get_document(uri.c_str(), &error);
    }
    std::lock_guard lock(state->mutex);
    if (error) {
        state->error = error->message ? error->message : "";
        g_error_free(error);
    }
    // No one waits any more, so the reference is dropped here or the document would leak.
    if (state->abandoned) {
        if (document) g_object_unref(document);
    } else {
        state->document = document;
    }
    state->done = true;
    state->done_Signal.notify_all();
}

// Commands mostly act on the model, which the view widget follows. The object owns one reference
// to the model but none to the widgets, which go with the window; view_ may therefore be used only
// while window_ is alive.
class EvinceView final : public ui::DocumentView {
public:
    EvinceView(wxNativeWindow* window, GtkWidget* view, EvDocumentModel* model)
        : window_(window), view_(EV_VIEW(view)), model_(model) {}
    ~EvinceView() override { g_object_unref(model_); }

    wxWindow* window() const override { return window_.get(); }

    bool load(const std::u16string& path, std::chrono::milliseconds limit, std::u16string* error) override {
        GError* uriError = nullptr;
        // GLib takes only an absolute path here; a relative one ends in the error branch.
        gchar* uri = g_filename_to_uri(text::to_Utf8(path).c_str(), nullptr, &uriError);
        if (!uri) {
            if (error) *error = text::from_Utf8(uriError && uriError->message ? uriError->message : "");
            if (uriError) g_error_free(uriError);
            return false;
        }
        auto state = std::make_shared<LoadState>();
        // The URI is copied into a string, so the original can be freed while the thread still
        // runs.
        std::thread(load_On_Thread, state, std::string(uri)).detach();
        g_free(uri);
        std::unique_lock lock(state->mutex);
        // Testing done covers a thread that finished before the wait began, and spurious wake-ups.
        // The lock is held again when the wait ends, so no document can be handed over between the
        // timeout and the abandoned mark.
        if (!state->done_Signal.wait_for(lock, limit, [&] { return state->done; })) {
            state->abandoned = true;
            if (error) *error = u"timeout";
            return false;
        }
        if (!state->document) {
            if (error) *error = text::from_Utf8(state->error);
            return false;
        }
        // The model takes a reference of its own, so the loader's is released next. Failures
        // return before this point and leave the model's document as it was.
        ev_document_model_set_document(model_, state->document);
        g_object_unref(state->document);
        ev_document_model_set_sizing_mode(model_, EV_SIZING_FIT_PAGE);
        return true;
    }

    int page_Count() const override {
        EvDocument* document = ev_document_model_get_document(model_);
        return document ? ev_document_get_n_pages(document) : 0;
    }
    int page() const override {
        return ev_document_model_get_document(model_) ? ev_document_model_get_page(model_) : -1;
    }
    double scale() const override { return ev_document_model_get_scale(model_); }

    bool can_Execute(Command command) const override {
        EvDocument* document = ev_document_model_get_document(model_);
        if (!document || !window_) return false;
        // Pages count from 0: of 5 pages the last is 4, so page 0 refuses first and previous, and
        // page 4 refuses next and last.
        const int current = page(), last = page_Count() - 1;
        switch (command) {
            case Command::zoom_in:
                return ev_view_can_zoom_in(view_);
            case Command::zoom_out:
                return ev_view_can_zoom_out(view_);
            case Command::fit_page:
            case Command::fit_width:
                return true;
            case Command::first_page:
            case Command::previous_page:
                return current > 0;
            case Command::next_page:
            case Command::last_page:
                return current < last;
            case Command::print:
                return ev_print_operation_exists_for_document(document);
        }
        return false;
    }

    bool execute(Command command) override {
        // This check also keeps the page steps below in range: previous cannot ask for page -1.
        if (!can_Execute(command)) return false;
        switch (command) {
            case Command::zoom_in:
                // In a fit mode the scale follows the window's size, which would undo a zoom, so
                // fitting is switched off first.
                ev_document_model_set_sizing_mode(model_, EV_SIZING_FREE);
                ev_view_zoom_in(view_);
                return true;
            case Command::zoom_out:
                ev_document_model_set_sizing_mode(model_, EV_SIZING_FREE);
                ev_view_zoom_out(view_);
                return true;
            case Command::fit_page:
                ev_document_model_set_sizing_mode(model_, EV_SIZING_FIT_PAGE);
                return true;
            case Command::fit_width:
                ev_document_model_set_sizing_mode(model_, EV_SIZING_FIT_WIDTH);
                return true;
            case Command::first_page:
                ev_document_model_set_page(model_, 0);
                return true;
            case Command::previous_page:
                ev_document_model_set_page(model_, page() - 1);
                return true;
            case Command::next_page:
                ev_document_model_set_page(model_, page() + 1);
                return true;
            case Command::last_page:
                ev_document_model_set_page(model_, page_Count() - 1);
                return true;
            case Command::print:
                return print();
        }
        return false;
    }

private:
    // The print dialog of the toolkit, over the document's own printing; it runs on after this returns.
    bool print() {
        EvPrintOperation* operation = ev_print_operation_new(ev_document_model_get_document(model_));
        if (!operation) return false;
        ev_print_operation_set_current_page(operation, page());
        // Printing may go on after the run call returns, so the operation's reference is released
        // by its done signal, not here.
        g_signal_connect(
            operation, "done",
            G_CALLBACK(+[](EvPrintOperation* op, GtkPrintOperationResult, gpointer) { g_object_unref(op); }),
            nullptr);
        // Outside a window the topmost widget is no GtkWindow; the dialog then gets no parent.
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
        ev_print_operation_run(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
        return true;
    }

    wxWeakRef<wxNativeWindow> window_;
    EvView* view_;
    EvDocumentModel* model_;
};

}  // namespace

// C linkage keeps the name plain for the loader's dlsym lookup. The caller owns the returned
// object, while the window belongs to the parent.
extern "C" TAV_EXPORT ui::DocumentView* TavCreateDocumentView(wxWindow* parent, int id) {
    // Runs once per process; a false result, when no backend was found, holds for later calls too.
    static const bool backends = ev_init();
    if (!backends || !parent) return nullptr;
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    GtkWidget* view = ev_view_new();
    EvDocumentModel* model = ev_document_model_new();
    ev_document_model_set_continuous(model, TRUE);
    ev_view_set_model(EV_VIEW(view), model);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_widget_show_all(scrolled);
    // The native window keeps a reference of its own and destroys the widgets with itself.
    g_object_ref_sink(scrolled);
    auto* window = new wxNativeWindow(parent, id, scrolled);
    window->Disown();
    return new EvinceView(window, view, model);
}
