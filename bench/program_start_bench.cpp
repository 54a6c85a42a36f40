// The program from its start to a shown frame with an empty profile, and to the document of royal92.ged
// grown 70 times (about 230,000 persons) shown open and idle; the program runs on an Xvfb server of the
// benchmark's own. Each iteration starts a fresh process with a fresh profile and closes it again. Beside the
// window the library opens the same file in a program without a window, in the same iteration: the counters
// give both, the window's time over the library's and the peak memory of each, for the first start (which
// also shows the options wizard) and for a later one. In the same document's
// person list, the first Ctrl+End and a Page Up after it, each until the list shows its result (goal
// 100 ms).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/grown_gedcom.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"
#include "Quivet/tests/ScreenPart.h"
// After Xlib.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace quivet::testing;

const std::string kProgram = std::string(TAV_BINARY_ROOT) + "/bin/Quivet";

// An Xvfb server on a free display, for the life of the benchmark program.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipe_[2];
        if (pipe(pipe_) != 0) return;
        const std::string fd = std::to_string(pipe_[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&server_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            server_ = -1;
        close(pipe_[1]);
        char number[16] = {};
        ssize_t got = read(pipe_[0], number, sizeof number - 1);
        close(pipe_[0]);
        if (got > 0) name_ = ":" + std::string(number, static_cast<size_t>(got - (number[got - 1] == '\n')));
        display_ = name_.empty() ? nullptr : XOpenDisplay(name_.c_str());
    }
    ~VirtualDisplay() {
        if (display_) XCloseDisplay(display_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    Display* get() const { return display_; }
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

VirtualDisplay& display() {
    static VirtualDisplay server;
    return server;
}

// The process's CPU time (user and system) in seconds, from the system's process table; negative when gone.
double cpu_Seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The fields after the command name, which may hold blanks, start after its closing bracket.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory in MB (VmHWM).
double peak_Megabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Waits until the process has used no CPU for the quiet time; returns when it last did, from `start`.
std::chrono::duration<double> wait_Idle(pid_t pid, std::chrono::steady_clock::time_point start) {
    constexpr auto kQuiet = std::chrono::milliseconds(300);
    double last = cpu_Seconds(pid);
    auto changed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - changed < kQuiet &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(300)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double now = cpu_Seconds(pid);
        if (now != last) {
            last = now;
            changed = std::chrono::steady_clock::now();
        }
    }
    return changed - start;
}

// Closes the dialogs over the window (the first start's options wizard), which keep it from closing, and
// then the window, until the program has ended.
void close_Program(Display* x, Child& program, const std::string& title) {
    // A window asked to close may have gone already.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (Window dialog : dialogs_Over(x, title))
        ask_ToClose(x, dialog);
    wait_For([&] { return dialogs_Over(x, title).empty(); }, std::chrono::seconds(60));
    for (Window window : windows_Titled(x, title))
        ask_ToClose(x, window);
    program.wait(std::chrono::seconds(120));
}

struct OpenFigures {
    double shown = 0;  // seconds until the window showed
    double idle = 0;   // seconds until it went idle
    double peak = 0;   // MB
};

// Which start of the program a run times: the first, which shows the options wizard over the window, or a
// later one, whose profile an earlier start without a file left.
enum class Start { first, later };

// Starts the program with the arguments until a window with the title shows and the program goes idle, then
// closes it. Negative times when the window did not show.
OpenFigures open_Window(VirtualDisplay& screen, const std::vector<std::string>& arguments,
                        const std::string& title, Start kind = Start::first) {
    const fs::path profile = fs::temp_directory_path() / ("quivet-bench-" + std::to_string(getpid()));
    fs::remove_all(profile);
    fs::create_directories(profile);
    const auto environment = environment_With(
        {"DISPLAY=" + screen.name(), "TAV_REGISTRY_DIR=" + profile.string(), "TAV_LOG_LEVEL=OFF"});
    if (kind == Start::later) {
        Child earlier({kProgram}, environment, "/dev/null");
        wait_For([&] { return !windows_Titled(screen.get(), "Quivet1").empty(); }, std::chrono::seconds(300));
        wait_Idle(earlier.pid(), std::chrono::steady_clock::now());
        close_Program(screen.get(), earlier, "Quivet1");
    }
    OpenFigures figures{-1, -1, 0};
    const auto start = std::chrono::steady_clock::now();
    Child program(arguments, environment, "/dev/null");
    if (wait_For([&] { return !windows_Titled(screen.get(), title).empty(); }, std::chrono::seconds(300))) {
        figures.shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.idle = wait_Idle(program.pid(), start).count();
        figures.peak = peak_Megabytes(program.pid());
    }
    close_Program(screen.get(), program, title);
    fs::remove_all(profile);
    return figures;
}

// The library's open of the file in the program without a window: wall seconds and peak MB; negative
// seconds when it failed.
std::pair<double, double> open_InLibrary(const std::string& file) {
    const std::string program = std::string(TAV_BINARY_ROOT) + "/bin/tav_headless_open";
    const std::vector<std::string> environment = environment_With({}, false);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (started != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status))
        return {-1, 0};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void BM_StartToShownFrame(benchmark::State& state) {
    VirtualDisplay& screen = display();
    if (!screen.get()) {
        state.SkipWithError("no Xvfb server");
        return;
    }
    for (auto _ : state)
        if (open_Window(screen, {kProgram}, "Quivet1").shown < 0)
            state.SkipWithError("the window did not show");
}
BENCHMARK(BM_StartToShownFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Library first, then the window, in each iteration; the time is the window's until idle. The first start
// also builds the options wizard; a later start is the everyday case.
void BM_GrownDocumentAgainstLibrary(benchmark::State& state, Start kind) {
    VirtualDisplay& screen = display();
    const std::string file = grown_File();
    if (!screen.get() || file.empty()) {
        state.SkipWithError(screen.get() ? "no grown file" : "no Xvfb server");
        return;
    }
    OpenFigures window;
    double library = 0, libraryPeak = 0;
    // The least of the runs as well, as the side-by-side measurements take it: a run that another process
    // slowed says little about either program.
    double leastLibrary = 1e9, leastIdle = 1e9;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [seconds, peak] = open_InLibrary(file);
        state.ResumeTiming();
        const OpenFigures figures =
            open_Window(screen, {kProgram, file}, fs::path(file).filename().string(), kind);
        if (seconds < 0 || figures.shown < 0) {
            state.SkipWithError(seconds < 0 ? "the library did not open the file"
                                            : "the window did not show");
            return;
        }
        library += seconds;
        leastLibrary = std::min(leastLibrary, seconds);
        libraryPeak = std::max(libraryPeak, peak);
        window.shown += figures.shown;
        window.idle += figures.idle;
        leastIdle = std::min(leastIdle, figures.idle);
        window.peak = std::max(window.peak, figures.peak);
        ++runs;
    }
    state.counters["library_s"] = library / runs;
    state.counters["shown_s"] = window.shown / runs;
    state.counters["idle_s"] = window.idle / runs;
    state.counters["idle_per_library"] = window.idle / library;
    state.counters["least_idle_per_least_library"] = leastIdle / leastLibrary;
    state.counters["library_MB"] = libraryPeak;
    state.counters["window_MB"] = window.peak;
    state.counters["memory_per_library"] = libraryPeak > 0 ? window.peak / libraryPeak : 0;
}
BENCHMARK_CAPTURE(BM_GrownDocumentAgainstLibrary, first_start, Start::first)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_GrownDocumentAgainstLibrary, later_start, Start::later)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// Presses the key in the list and waits until the list has not changed for a while: the seconds from the
// key to the list's last change, negative when it did not change at all. The picture at the end goes to
// `shown`.
double time_Key(const ScreenPart& list, KeySym key, bool control, std::vector<char>& shown) {
    constexpr auto kQuiet = std::chrono::milliseconds(500);
    const std::vector<char> before = shown;
    const auto start = std::chrono::steady_clock::now();
    list.press(key, control);
    auto changed = start;
    bool moved = false;
    for (auto now = start; now - changed < kQuiet && now - start < std::chrono::seconds(120);
         now = std::chrono::steady_clock::now()) {
        std::vector<char> look = list.pixels();
        if (!look.empty() && look != shown) {
            changed = std::chrono::steady_clock::now();
            moved = moved || look != before;
            shown = std::move(look);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return moved ? std::chrono::duration<double>(changed - start).count() : -1;
}

// The grown document's person list: a click on its first row, then the first Ctrl+End and a Page Up (a Page
// Down at the end moves nothing).
void BM_GrownListToTheEnd(benchmark::State& state) {
    VirtualDisplay& screen = display();
    const std::string file = grown_File();
    if (!screen.get() || file.empty()) {
        state.SkipWithError(screen.get() ? "no grown file" : "no Xvfb server");
        return;
    }
    const std::string title = fs::path(file).filename().string();
    const fs::path profile = fs::temp_directory_path() / ("quivet-bench-list-" + std::to_string(getpid()));
    double end = 0, pageUp = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(profile);
        fs::create_directories(profile);
        const auto environment = environment_With(
            {"DISPLAY=" + screen.name(), "TAV_REGISTRY_DIR=" + profile.string(), "TAV_LOG_LEVEL=OFF"});
        Child program({kProgram, file}, environment, "/dev/null");
        Display* x = screen.get();
        const bool shown =
            wait_For([&] { return windows_Titled(x, title).size() == 1; }, std::chrono::seconds(300));
        // The first start's options wizard stands over the window; the user closes it first.
        if (shown && wait_For([&] { return !dialogs_Over(x, title).empty(); }, std::chrono::seconds(60)))
            for (Window dialog : dialogs_Over(x, title))
                ask_ToClose(x, dialog);
        wait_For([&] { return dialogs_Over(x, title).empty(); }, std::chrono::seconds(60));
        if (!shown) {
            state.SkipWithError("the window did not show");
            return;
        }
        wait_Idle(program.pid(), std::chrono::steady_clock::now());
        const ScreenPart list(x, windows_Titled(x, title).front(), 0.18, 0.25, 0.45, 0.55);
        std::vector<char> look = list.settled(std::chrono::seconds(120));
        list.click(0.5, 0.05);
        look = list.changed_From(look, std::chrono::seconds(120));
        wait_Idle(program.pid(), std::chrono::steady_clock::now());
        state.ResumeTiming();
        const double toEnd = time_Key(list, XK_End, true, look);
        state.PauseTiming();
        const double up = time_Key(list, XK_Page_Up, false, look);
        close_Program(x, program, title);
        state.ResumeTiming();
        if (toEnd < 0) {
            state.SkipWithError("Ctrl+End did not move the list");
            return;
        }
        end += toEnd;
        pageUp += std::max(up, 0.0);
        ++runs;
    }
    fs::remove_all(profile);
    state.counters["end_ms"] = 1000 * end / runs;
    state.counters["page_up_ms"] = 1000 * pageUp / runs;
    state.counters["end_per_goal"] = 1000 * end / runs / 100;
}
BENCHMARK(BM_GrownListToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
