// A program without a window opening a family file through the core library, as its own process: an empty
// family file (goal under 20 ms of process time, user and system), kennedy.ged, royal92.ged and royal92 grown
// to two copies (6,588 persons, a little more than Queen.ged's 4,683); beside it Gramps' import of the same
// file into a new tree, where Gramps is installed. The counters give each run's process time; the last
// benchmark takes both in one run and gives Gramps' time over ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/grown_gedcom.h"

namespace {

namespace fs = std::filesystem;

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

// Gramps' import of the file into a new tree of a Gramps home of its own: its process time, negative when
// Gramps is not installed or failed.
double gramps_Import(const std::string& file) {
    return GrampsHome().run({"-C", "bench", "-i", file});
}

void BM_GrampsImport(benchmark::State& state, std::string file) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double time = gramps_Import(file);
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

// Each iteration: Gramps' import once and our open five times, alternating; the least of each counts, so
// that a busy machine's slow runs do not decide the ratio.
void BM_GrampsOverHeadless(benchmark::State& state) {
    const std::string file = grown_File(2);
    const std::string program = TAV_BINARY_ROOT "/bin/tav_headless_open";
    if (file.empty()) {
        state.SkipWithError("no grown file");
        return;
    }
    double gramps = 1e9, ours = 1e9;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            const double time = run_Child({program, file}, {"DISPLAY=", "WAYLAND_DISPLAY="});
            if (time < 0) {
                state.SkipWithError("the headless program failed");
                return;
            }
            ours = std::min(ours, time);
        }
        const double time = gramps_Import(file);
        if (time < 0) {
            state.SkipWithError("gramps is not installed or failed");
            return;
        }
        gramps = std::min(gramps, time);
    }
    state.counters["ours_ms"] = ours * 1000.0;
    state.counters["gramps_ms"] = gramps * 1000.0;
    state.counters["gramps_per_ours"] = gramps / ours;
}
BENCHMARK(BM_GrampsOverHeadless)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
