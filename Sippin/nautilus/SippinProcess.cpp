/*
 * Starts the server as a child process, collects its standard output and hands the parsed lines to
 * a callback. A heap-allocated Run carries the state from the start to the one callback that frees
 * it: on_Communicated after a start, report_Failure otherwise. The timer only borrows it. All
 * sources sit on the thread-default main context, which must be iterated for an answer to arrive;
 * run_SippinNow does that itself on a private one.
 */
#include "Sippin/nautilus/SippinProcess.h"

#include <dlfcn.h>

#include <memory>
#include <utility>

namespace sippin::nautilus {

namespace {

// One run of the server: its process, the timer that ends it, and who waits for its lines.
struct Run {
    GSubprocess* process = nullptr;
    GSource* timer = nullptr;
    RunDone done;

    // The timer must be destroyed, not just unreferenced, since its context also holds it and
    // would later call end_Run with a freed Run.
    ~Run() {
        if (timer) {
            g_source_destroy(timer);
            g_source_unref(timer);
        }
        if (process) g_object_unref(process);
    }
};

gboolean end_Run(gpointer data) {
    auto* run = static_cast<Run*>(data);
    // Ending the process lets the pending communication finish, so the waiting caller is answered
    // by on_Communicated and the Run is not freed here.
    g_subprocess_force_exit(run->process);
    return G_SOURCE_REMOVE;
}

void on_Communicated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Run> run(static_cast<Run*>(data));
    char* out = nullptr;
    GError* error = nullptr;
    const bool read =
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, &error);
    std::optional<InfoLines> lines;
    // The exit status may be asked for only once the process has ended, which a successful read
    // implies; read is therefore tested first.
    if (read && g_subprocess_get_successful(run->process) && out) lines = parse_InfoLines(out);
    // Cancelled: the process is not waited for, so it is ended here.
    if (!read) g_subprocess_force_exit(run->process);
    g_free(out);
    if (error) g_error_free(error);
    // The callback is moved out and the Run freed before the call, so the timer is gone by the
    // time the caller's code runs.
    RunDone done = std::move(run->done);
    run.reset();
    done(std::move(lines));
}

// Runs from an idle source, so a failed start is also reported after run_Sippin has returned.
gboolean report_Failure(gpointer data) {
    std::unique_ptr<Run> run(static_cast<Run*>(data));
    run->done(std::nullopt);
    return G_SOURCE_REMOVE;
}

std::string folder_Of_Module() {
    Dl_info info{};
    // Looking up the address of a function in this module yields the module's own file, not the
    // program that loaded it.
    if (!dladdr(reinterpret_cast<const void*>(&folder_Of_Module), &info) || !info.dli_fname) return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string find_Sippin() {
    const std::string folder = folder_Of_Module();
    if (folder.empty()) return {};
    // Installed: the private folder of the programs; a build folder keeps this module one folder below them.
    for (const std::string& candidate :
         {folder + "/" + TAV_NAUTILUS_PRIVATE_FOLDER + "/Sippin", folder + "/../Sippin"}) {
        if (g_file_test(candidate.c_str(), G_FILE_TEST_IS_EXECUTABLE)) return candidate;
    }
    return {};
}

void run_Sippin(const std::vector<std::string>& arguments, GCancellable* cancellable, RunDone done) {
    auto run = std::make_unique<Run>();
    run->done = std::move(done);
    GMainContext* context = g_main_context_ref_thread_default();
    const std::string program = find_Sippin();
    if (!program.empty()) {
        // The pointers borrow from program and arguments, which outlive the start of the process;
        // the list must end with a null.
        std::vector<const char*> argv{program.c_str()};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        run->process = g_subprocess_newv(
            argv.data(),
            static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
            nullptr);
    }
    if (!run->process) {
        GSource* later = g_idle_source_new();
        g_source_set_callback(later, report_Failure, run.release(), nullptr);
        g_source_attach(later, context);
        g_source_unref(later);
        g_main_context_unref(context);
        return;
    }
    run->timer = g_timeout_source_new_seconds(kRunSeconds);
    g_source_set_callback(run->timer, end_Run, run.get(), nullptr);
    g_source_attach(run->timer, context);
    g_main_context_unref(context);
    // Read before the call below, because run.release() empties run and the order in which
    // arguments are evaluated is not fixed.
    GSubprocess* process = run->process;
    g_subprocess_communicate_utf8_async(process, nullptr, cancellable, on_Communicated, run.release());
}

std::optional<InfoLines> run_SippinNow(const std::vector<std::string>& arguments) {
    GMainContext* context = g_main_context_new();
    // run_Sippin takes the thread-default context, so its timer and completion land on the one
    // iterated below.
    g_main_context_push_thread_default(context);
    std::optional<InfoLines> lines;
    bool finished = false;
    // Capturing locals by reference works because the loop does not end before this callback has
    // run.
    run_Sippin(arguments, nullptr, [&](std::optional<InfoLines> result) {
        lines = std::move(result);
        finished = true;
    });
    while (!finished)
        g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return lines;
}

}  // namespace sippin::nautilus
