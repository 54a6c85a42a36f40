// The program from its start to a shown frame with an empty profile, and to the document of royal92.ged
// grown 70 times (about 210,000 persons) shown open; the program runs on an Xvfb server of the benchmark's
// own. Each iteration starts a fresh process with a fresh profile and closes it again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/grown_gedcom.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"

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

// Starts the program with the arguments until a window with the title shows, then closes it.
void run_Until(benchmark::State& state, const std::vector<std::string>& arguments, const std::string& title) {
    VirtualDisplay& screen = display();
    if (!screen.get()) {
        state.SkipWithError("no Xvfb server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path profile = fs::temp_directory_path() / ("quivet-bench-" + std::to_string(getpid()));
        fs::remove_all(profile);
        fs::create_directories(profile);
        const auto environment = environment_With(
            {"DISPLAY=" + screen.name(), "TAV_REGISTRY_DIR=" + profile.string(), "TAV_LOG_LEVEL=OFF"});
        state.ResumeTiming();
        Child program(arguments, environment, "/dev/null");
        bool shown =
            wait_For([&] { return !windows_Titled(screen.get(), title).empty(); }, std::chrono::seconds(120));
        state.PauseTiming();
        if (!shown) state.SkipWithError("the window did not show");
        for (Window window : windows_Titled(screen.get(), title))
            ask_ToClose(screen.get(), window);
        program.wait(std::chrono::seconds(120));
        fs::remove_all(profile);
        state.ResumeTiming();
    }
}

void BM_StartToShownFrame(benchmark::State& state) {
    run_Until(state, {kProgram}, "Quivet1");
}
BENCHMARK(BM_StartToShownFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StartToGrownDocument(benchmark::State& state) {
    const std::string file = grown_File();
    if (file.empty()) {
        state.SkipWithError("no grown file");
        return;
    }
    run_Until(state, {kProgram, file}, fs::path(file).filename().string());
}
BENCHMARK(BM_StartToGrownDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
