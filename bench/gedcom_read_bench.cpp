// Opening a large family file: royal92.ged grown to 70 copies (210,000 persons, 35 MB) by the shared
// grow-gedcom tool, opened through the tree's FileOpen without a window. Goal: under 3 s on one core and
// 1 GB resident.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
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

// A file that is no GEDCOM: a header and one line of 50 MB. Goal: refused in well under a second, holding the
// decoded line once (growth about 100 MB for its UTF-16 text, no more).
void BM_RefuseEndlessLine(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tav-endless-line.ged";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) {
            state.SkipWithError("cannot write the file");
            return;
        }
        std::fputs("0 HEAD\n1 CHAR UTF-8\n", out);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 50; ++i)
            std::fwrite(block.data(), 1, block.size(), out);
        std::fclose(out);
    }
    const std::u16string path = text::from_Utf8(file.string());
    const long before = peak_Kilobytes();
    HRESULT hr = S_OK;
    for (auto _ : state) {
        ComPtr<IFamilyTree> tree;
        CreateFamilyTreeW(&tree);
        hr = core::read_GedcomFile(*core::CFamilyTree::from_Unknown(tree.Get()), path.c_str(), nullptr);
    }
    std::filesystem::remove(file);
    if (hr != core::E_GEDCOM_NORECORDS) state.SkipWithError("the file was not refused");
    state.counters["growth_MB"] = static_cast<double>(peak_Kilobytes() - before) / 1024.0;
}
BENCHMARK(BM_RefuseEndlessLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
