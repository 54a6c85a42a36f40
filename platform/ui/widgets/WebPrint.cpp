/*
 * Turns the engine's asynchronous print operation into a call that returns when the PDF file is
 * written. print_ToPdf aims the settings at the file printer and the target file, starts the
 * operation and runs a main loop of its own until the operation finishes or the time limit passes.
 * The signal handlers and the waiting code share one PrintOutcome on the stack, so the handlers
 * are connected before printing starts and disconnected before the function returns. Success needs
 * both a finish without an error and a file that is not empty.
 */
#include "platform/ui/widgets/WebPrint.h"

#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/print/PrintLoop.h"

namespace ui::web {

namespace {

constexpr guint kPrintLimitSeconds = 600;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// The toolkit's print-to-file printer. Its name is translated with the desktop's language, so it is found
// by its backend.
std::string file_PrinterName() {
    std::string name;
    // The last argument makes the call wait until the enumeration is over, so the callback may
    // write to the local name. Returning TRUE stops at the first match; without a match the name
    // stays empty, which print_ToPdf reports as an error.
    gtk_enumerate_printers(
        [](GtkPrinter* printer, gpointer data) -> gboolean {
            GtkPrintBackend* backend = gtk_printer_get_backend(printer);
            if (!backend || std::string_view(G_OBJECT_TYPE_NAME(backend)) != "GtkPrintBackendFile")
                return FALSE;
            *static_cast<std::string*>(data) = gtk_printer_get_name(printer);
            return TRUE;
        },
        &name, nullptr, TRUE);
    return name;
}

// The paper of the application's printer (lengths in 1/100 mm for the paper upright).
GObjectPtr<GtkPageSetup> app_PageSetup() {
    GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
    const DeviceMode& mode = app_Printer().mode;
    // A paper of 21000 by 29700 becomes 210 by 297 mm. Unless both lengths are positive, the
    // toolkit's default paper stays.
    if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0) {
        GtkPaperSize* paper = gtk_paper_size_new_custom("tav-paper", "", mode.dmPaperWidth / 100.0,
                                                        mode.dmPaperLength / 100.0, GTK_UNIT_MM);
        gtk_page_setup_set_paper_size_and_default_margins(setup.get(), paper);
        // The page setup keeps a copy of the paper size, so this one is freed here.
        gtk_paper_size_free(paper);
    }
    // The paper was given upright; the orientation turns it, so width and length must not be
    // swapped for landscape as well.
    gtk_page_setup_set_orientation(setup.get(), mode.dmOrientation == DMORIENT_LANDSCAPE
                                                    ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                    : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

// What the print operation reports, until it finishes.
struct PrintOutcome {
    GMainLoop* loop = nullptr;
    // Set by the "finished" signal alone. Still false after the loop, it means that the time limit
    // ended the wait.
    bool finished = false;
    std::string error;
};

}  // namespace

bool print_ToPdf(wxWebView* view, const std::string& path, std::string& error) {
    auto* engine = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
    if (!engine || !WEBKIT_IS_WEB_VIEW(engine)) {
        error = "no browser engine";
        return false;
    }
    const std::string printer = file_PrinterName();
    if (printer.empty()) {
        error = "the toolkit has no print-to-file printer";
        return false;
    }
    std::error_code ignored;
    // A file left from an earlier run would pass the size check at the end even if the engine
    // wrote nothing. That there is no such file is no error.
    std::filesystem::remove(path, ignored);
    // The conversion needs an absolute path; a relative one gives null and ends here.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) {
        error = "no file address for " + path;
        return false;
    }
    GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
    gtk_print_settings_set_printer(settings.get(), printer.c_str());
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);

    GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(engine));
    webkit_print_operation_set_print_settings(operation.get(), settings.get());
    // The operation holds its own reference to the page setup, so the temporary may go at the end
    // of the statement.
    webkit_print_operation_set_page_setup(operation.get(), app_PageSetup().get());
    PrintOutcome outcome;
    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop(g_main_loop_new(nullptr, FALSE),
                                                                  &g_main_loop_unref);
    outcome.loop = loop.get();
    // A failure is only noted here and does not end the loop: the engine emits "finished" after
    // "failed" too.
    g_signal_connect(operation.get(), "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* failure, gpointer data) {
                         static_cast<PrintOutcome*>(data)->error = failure ? failure->message : "failed";
                     }),
                     &outcome);
    g_signal_connect(operation.get(), "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                         auto* waiting = static_cast<PrintOutcome*>(data);
                         waiting->finished = true;
                         g_main_loop_quit(waiting->loop);
                     }),
                     &outcome);
    // The pages are drawn in the engine's process: the toolkit's events go on meanwhile. A report of
    // thousands of persons takes minutes (kennedy.ged's 208 sheets about four seconds); an engine that never
    // finishes ends the wait after ten.
    const guint limit = g_timeout_add_seconds(
        kPrintLimitSeconds,
        [](gpointer data) -> gboolean {
            // Quits without setting finished, which is how the code after the loop recognises the
            // time limit.
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop.get());
    webkit_print_operation_print(operation.get());
    // Had the operation finished inside the print call, its quit would have come before the loop
    // ran, and the loop would wait for the whole time limit.
    if (!outcome.finished) g_main_loop_run(loop.get());
    // The handlers point to the local outcome, and the engine may keep the operation alive longer
    // than this function.
    g_signal_handlers_disconnect_by_data(operation.get(), &outcome);
    // After the time limit the source has already removed itself, and its id must not be removed
    // again.
    if (outcome.finished) g_source_remove(limit);
    if (!outcome.finished) {
        error = "the page was not printed within " + std::to_string(kPrintLimitSeconds) + " seconds";
        return false;
    }
    if (!outcome.error.empty()) {
        error = outcome.error;
        return false;
    }
    // A missing file sets the error code and an empty one gives size 0; both count as a failed
    // print.
    const auto size = std::filesystem::file_size(path, ignored);
    if (ignored || size == 0) {
        error = "the engine wrote no pages";
        return false;
    }
    return true;
}

}  // namespace ui::web
