// The HTML export of royal92.ged grown 70 times (about 210,000 persons), opened through FileOpen, with the
// default options and the map off: the person pages alone and the whole project. Goals: person pages under
// 10 s, the whole project under 60 s on one core and 1.5 GB resident; the output size is reported.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TavCore/html/CHtmlPersonList.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IPersonManager.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

long peak_Kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double folder_Megabytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

struct Grown {
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    bool open() {
        const std::string file = grown_File();
        if (file.empty()) return false;
        CreateFamilyTreeW(&tree);
        tree->QueryInterface(IID_PPV_ARGS(&document));
        return SUCCEEDED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr));
    }
};

struct Output {
    Output() : path(fs::temp_directory_path() / ("html_export_bench_" + std::to_string(::getpid()))) {}
    ~Output() { remove(); }
    void remove() { fs::remove_all(path); }
    fs::path path;
};

void configure(core::CHtmlProject& project, const Output& output, core::CFamilyTree* tree) {
    project.set_Destination(text::from_Utf8(output.path.string()));
    project.options().set_DisplayMap(false);
    project.set_Tree(tree);
}

void BM_PersonPages(benchmark::State& state) {
    Grown grown;
    if (!grown.open()) {
        state.SkipWithError("the grown file cannot be opened");
        return;
    }
    auto* tree = core::CFamilyTree::from_Unknown(grown.tree.Get());
    ComPtr<IPersonManager> persons;
    grown.tree.As(&persons);
    std::vector<core::CPerson*> all(tree->persons().begin(), tree->persons().end());
    double megabytes = 0;
    for (auto _ : state) {
        Output output;
        core::CHtmlProject project;
        configure(project, output, tree);
        project.set_Persons(persons.Get());
        core::CHtmlPersonList(all, false, false).Write(project);
        // Measuring and removing the output is no part of the export.
        state.PauseTiming();
        megabytes = folder_Megabytes(output.path);
        output.remove();
        state.ResumeTiming();
    }
    state.counters["persons"] = static_cast<double>(all.size());
    state.counters["output_MB"] = megabytes;
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
}
BENCHMARK(BM_PersonPages)->Unit(benchmark::kSecond)->Iterations(1);

void BM_WholeProject(benchmark::State& state) {
    Grown grown;
    if (!grown.open()) {
        state.SkipWithError("the grown file cannot be opened");
        return;
    }
    auto* tree = core::CFamilyTree::from_Unknown(grown.tree.Get());
    ComPtr<IPersonManager> persons;
    grown.tree.As(&persons);
    double megabytes = 0;
    for (auto _ : state) {
        Output output;
        core::CHtmlProject project;
        configure(project, output, tree);
        core::CHtmlProjectWriter(persons.Get(), project).Write();
        state.PauseTiming();
        megabytes = folder_Megabytes(output.path);
        output.remove();
        state.ResumeTiming();
    }
    state.counters["output_MB"] = megabytes;
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
}
BENCHMARK(BM_WholeProject)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
