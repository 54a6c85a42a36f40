// The RTF and text exports of royal92.ged grown 70 times (about 210,000 persons), opened through FileOpen and
// exported through the tree's exporters. Goals: RTF under 20 s and text under 10 s on one core, under 1 GB
// resident (the RTF body is not held whole); the output size is reported. The argument is the number of
// copies: 5 and 20 give quick figures, 70 the goal's. REPORT_EXPORT_BENCH_KEEP=file keeps the last output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "TavCore/tree/CFamilyTree.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IExport.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

long peak_Kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's user and system seconds so far: an export's kernel time (its writes and page faults) is a
// large share of it.
std::pair<double, double> processor_Seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void export_Grown(benchmark::State& state, const char* extension) {
    const std::string file = grown_File(static_cast<int>(state.range(0)));
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    CreateFamilyTreeW(&tree);
    if (file.empty() || FAILED(tree->QueryInterface(IID_PPV_ARGS(&document))) ||
        FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr))) {
        state.SkipWithError("the grown file cannot be opened");
        return;
    }
    auto* core = core::CFamilyTree::from_Unknown(tree.Get());
    const fs::path target =
        fs::temp_directory_path() / ("report_export_bench_" + std::to_string(::getpid()) + "." + extension);
    const std::u16string path = text::from_Utf8(target.string());
    double megabytes = 0;
    const auto [userBefore, systemBefore] = processor_Seconds();
    for (auto _ : state) {
        ComPtr<IUnknown> made;
        ComPtr<IExport> exporter;
        if (FAILED(core->create_Exporter(path.c_str(), &made)) || FAILED(made.As(&exporter)) ||
            FAILED(exporter->Export(path.c_str(), 0, nullptr))) {
            state.SkipWithError("the export failed");
            break;
        }
        megabytes = static_cast<double>(fs::file_size(target)) / (1024.0 * 1024.0);
    }
    const auto [userAfter, systemAfter] = processor_Seconds();
    // Kept where REPORT_EXPORT_BENCH_KEEP names a file (for comparing the output of two builds).
    if (const char* keep = std::getenv("REPORT_EXPORT_BENCH_KEEP"); keep && *keep && fs::exists(target))
        fs::copy_file(target, keep, fs::copy_options::overwrite_existing);
    fs::remove(target);
    state.counters["output_MB"] = megabytes;
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
    state.counters["user_s"] = userAfter - userBefore;
    state.counters["system_s"] = systemAfter - systemBefore;
}

void BM_RtfExport(benchmark::State& state) {
    export_Grown(state, "rtf");
}

void BM_TextExport(benchmark::State& state) {
    export_Grown(state, "txt");
}

BENCHMARK(BM_RtfExport)->Unit(benchmark::kSecond)->Iterations(1)->Arg(5)->Arg(20)->Arg(70);
BENCHMARK(BM_TextExport)->Unit(benchmark::kSecond)->Iterations(1)->Arg(5)->Arg(20)->Arg(70);

}  // namespace

BENCHMARK_MAIN();
