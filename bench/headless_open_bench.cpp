// A program without a window opening a family file through the core library, as its own process: an empty
// family file (goal under 20 ms of process time, user and system), kennedy.ged and royal92.ged; beside it
// Gramps' import of the same file into a new tree, where Gramps is installed. The counters give each run's
// process time; the ratio to Gramps is the note's figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The child's process time in seconds, or a negative number when it could not be started or failed.
double run_Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string empty_File() {
    const fs::path path = fs::temp_directory_path() / "tav-headless-empty.ged";
    std::ofstream(path) << "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n";
    return path.string();
}

std::string sample(const char* name) {
    return std::string(TAV_TESTDATA "/gedcom/") + name;
}

void report(benchmark::State& state, double total, int runs) {
    state.counters["process_ms"] = total * 1000.0 / runs;
}

void BM_HeadlessOpen(benchmark::State& state, std::string file) {
    if (file.empty()) file = empty_File();
    const std::string program = TAV_BINARY_ROOT "/bin/tav_headless_open";
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double time = run_Child({program, file}, {"DISPLAY=", "WAYLAND_DISPLAY="});
        if (time < 0) {
            state.SkipWithError("the headless program failed");
            return;
        }
        total += time;
        ++runs;
    }
    report(state, total, runs);
}
BENCHMARK_CAPTURE(BM_HeadlessOpen, empty, std::string())->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_HeadlessOpen, kennedy, sample("kennedy.ged"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_HeadlessOpen, royal92, sample("royal92.ged"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Gramps imports the file into a new tree of a Gramps home of its own.
void BM_GrampsImport(benchmark::State& state, std::string file) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = fs::temp_directory_path() / ("tav-gramps-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        state.ResumeTiming();
        const double time = run_Child({"gramps", "-y", "-q", "-C", "bench", "-i", file},
                                      {"GRAMPSHOME=" + home.string(), "HOME=" + home.string()});
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
        if (time < 0) {
            state.SkipWithError("gramps is not installed or failed");
            return;
        }
        total += time;
        ++runs;
    }
    report(state, total, runs);
}
BENCHMARK_CAPTURE(BM_GrampsImport, kennedy, sample("kennedy.ged"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GrampsImport, royal92, sample("royal92.ged"))->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
