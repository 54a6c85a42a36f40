// Opening a large family file: royal92.ged grown to 70 copies (210,000 persons, 35 MB) by the shared
// grow-gedcom tool, opened through the tree's FileOpen without a window. Goal: under 3 s on one core and
// 1 GB resident.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCore/events/CDeathValue.h"
#include "TavCore/model/IDocumentFile2.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/tree/CFamilyTree.h"
#include "bench/grown_gedcom.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

long peak_Kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_OpenGrownFile(benchmark::State& state) {
    const std::string file = grown_File();
    if (file.empty()) {
        state.SkipWithError("grow-gedcom failed");
        return;
    }
    const std::u16string path = text::from_Utf8(file);
    long before = peak_Kilobytes();
    LONG persons = 0;
    for (auto _ : state) {
        ComPtr<IFamilyTree> tree;
        CreateFamilyTreeW(&tree);
        ComPtr<IDocumentFile2> document;
        tree->QueryInterface(IID_PPV_ARGS(&document));
        if (FAILED(document->FileOpen(path.c_str(), nullptr))) {
            state.SkipWithError("FileOpen failed");
            return;
        }
        persons = core::CFamilyTree::from_Unknown(tree.Get())->persons().count();
        state.PauseTiming();
        document = nullptr;
        tree = nullptr;
        state.ResumeTiming();
    }
    state.counters["persons"] = static_cast<double>(persons);
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
    state.counters["growth_MB"] = static_cast<double>(peak_Kilobytes() - before) / 1024.0;
    // The sizes that decide how much fresh memory an open touches.
    state.counters["person_B"] = static_cast<double>(sizeof(core::CPerson));
    state.counters["family_B"] = static_cast<double>(sizeof(core::CFamily));
    state.counters["event_B"] = static_cast<double>(sizeof(CEventValue));
    state.counters["death_B"] = static_cast<double>(sizeof(CDeathValue));
}
BENCHMARK(BM_OpenGrownFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
