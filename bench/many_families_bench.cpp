// One person married N times (N families, N wives), as a generated GEDCOM file: its open and its save.
// Goal: both grow with N, not with N squared (12,500 to 100,000 families, each step doubling the time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tree/CFamilyTree.h"
#include "platform/text/text.h"

// Writes a GEDCOM file for each size to the temporary folder, then times reading it into a new
// tree and writing such a tree back out. Both benchmarks share the generator and the reader, and a
// file left by one is reused by the other. Each reports its family count as N, so the library can
// fit the times to a linear curve.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

// The file of one husband with `families` wives, each in a family of her own; its path.
std::string married_File(long families) {
    const fs::path file = fs::temp_directory_path() / ("tav-families-" + std::to_string(families) + ".ged");
    // An existing file is taken by name alone, so after a change to the text written below the old
    // files must be deleted.
    if (fs::exists(file)) return file.string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return {};
    std::fputs("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n0 @I0@ INDI\n1 NAME Dad /X/\n", out);
    for (long i = 0; i < families; ++i)
        std::fprintf(out, "1 FAMS @F%ld@\n", i);
    // Links run both ways: for i = 0, F0 names I0 and W0, and W0 names F0. The husband's own FAMS
    // lines come earlier because they belong inside his record.
    for (long i = 0; i < families; ++i)
        std::fprintf(
            out, "0 @F%ld@ FAM\n1 HUSB @I0@\n1 WIFE @W%ld@\n0 @W%ld@ INDI\n1 NAME W%ld /Y/\n1 FAMS @F%ld@\n",
            i, i, i, i, i);
    std::fputs("0 TRLR\n", out);
    std::fclose(out);
    return file.string();
}

ComPtr<IFamilyTree> read_Tree(const std::u16string& path, benchmark::State& state) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    if (FAILED(core::read_GedcomFile(*core::CFamilyTree::from_Unknown(tree.Get()), path.c_str(), nullptr)))
        state.SkipWithError("the file was not read");
    return tree;
}

void BM_OpenManyFamilies(benchmark::State& state) {
    const std::string file = married_File(state.range(0));
    const std::u16string path = text::from_Utf8(file);
    for (auto _ : state) {
        ComPtr<IFamilyTree> tree = read_Tree(path, state);
        state.PauseTiming();
        // Dropping the reference while the clock is stopped keeps the tree's release out of the
        // open time.
        tree = nullptr;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenManyFamilies)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

void BM_SaveManyFamilies(benchmark::State& state) {
    const std::u16string path = text::from_Utf8(married_File(state.range(0)));
    // Read once before the loop, so only the write is timed; an error flagged here makes the loop
    // run zero times.
    ComPtr<IFamilyTree> tree = read_Tree(path, state);
    const std::u16string saved =
        text::from_Utf8((fs::temp_directory_path() / "tav-families-saved.ged").string());
    for (auto _ : state) {
        if (FAILED(core::WriteGEDCOM(*core::CFamilyTree::from_Unknown(tree.Get()), saved.c_str(), nullptr,
                                     u"UTF-8", true)))
            state.SkipWithError("the file was not written");
    }
    fs::remove(text::to_Utf8(saved));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveManyFamilies)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
