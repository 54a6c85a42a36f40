// The upload manifest of the HTML project of royal92.ged grown 70 times (about 210,000 persons), written once
// with the default options and the map off: the digests of every file, the compare with the last upload's
// manifest and the new archive. Goal: under 5 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/html/CManifest.h"
#include "TavCore/tree/CFamilyTree.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IPersonManager.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

// The written project and its files, made once for every benchmark.
struct Project {
    Project() : folder(fs::temp_directory_path() / ("manifest_bench_" + std::to_string(::getpid()))) {
        const std::string file = grown_File();
        if (file.empty()) return;
        ComPtr<IFamilyTree> tree;
        ComPtr<IDocumentFile2> document;
        CreateFamilyTreeW(&tree);
        tree->QueryInterface(IID_PPV_ARGS(&document));
        if (FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr))) return;
        ComPtr<IPersonManager> persons;
        tree.As(&persons);
        core::CHtmlProject project;
        project.set_Destination(text::from_Utf8(folder.string()));
        project.options().set_DisplayMap(false);
        project.options().set_MakeChm(false);
        project.set_Tree(core::CFamilyTree::from_Unknown(tree.Get()));
        core::CHtmlProjectWriter(persons.Get(), project).Write();
        base = project.destination();
        for (const std::u16string& name : project.files())
            files.push_back(base + name);
    }
    ~Project() { fs::remove_all(folder); }
    fs::path folder;
    std::u16string base;
    std::vector<std::u16string> files;
};

Project& project() {
    static Project written;
    return written;
}

void BM_FirstUploadManifest(benchmark::State& state) {
    Project& p = project();
    if (p.files.empty()) {
        state.SkipWithError("the grown project cannot be written");
        return;
    }
    std::vector<std::u16string> changed;
    for (auto _ : state)
        core::find_ChangedFiles(&changed, p.base, p.files, p.base + u"zzz.zip", u"");
    state.counters["files"] = static_cast<double>(p.files.size());
    state.counters["changed"] = static_cast<double>(changed.size());
}
BENCHMARK(BM_FirstUploadManifest)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NextUploadManifest(benchmark::State& state) {
    Project& p = project();
    if (p.files.empty()) {
        state.SkipWithError("the grown project cannot be written");
        return;
    }
    const std::u16string old = p.base + u"old.zip";
    std::vector<std::u16string> changed;
    core::find_ChangedFiles(&changed, p.base, p.files, old, u"");
    for (auto _ : state)
        core::find_ChangedFiles(&changed, p.base, p.files, p.base + u"zzz.zip", old);
    state.counters["files"] = static_cast<double>(p.files.size());
    state.counters["changed"] = static_cast<double>(changed.size());
}
BENCHMARK(BM_NextUploadManifest)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
