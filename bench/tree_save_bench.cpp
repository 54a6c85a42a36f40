// Saving a family tree of 30,000 persons, each with a picture, under another name: into the folder it
// already has, and alternately into two other folders, where every picture link is moved to the new folder.
// Goal: a save into another folder costs at most a third more than one into the same folder.
// And royal92.ged grown 70 times, which has no attachments, saved into its folder and alternately into two
// others: with nothing to rebase, a save into another folder costs at most a fifth more.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IImageManager.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr LONG kPersons = 30000;

struct Folder {
    Folder() : path("/tmp/tree_save_bench_" + std::to_string(::getpid())) {
        std::filesystem::create_directories(path + "/one");
        std::filesystem::create_directories(path + "/two");
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::u16string file(const std::string& name) const { return text::from_Utf8(path + "/" + name); }
    std::string path;
};

ComPtr<IFamilyTree> make_Tree(const Folder& folder, ComPtr<IDocumentFile2>& document) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    tree->QueryInterface(IID_PPV_ARGS(&document));
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    document->FileSaveAs(folder.file("one/family.ged").c_str(), nullptr);
    for (LONG id = 1; id <= kPersons; ++id) {
        ComPtr<IImageManager> images;
        if (FAILED(object->new_Person(id, 1)->get_Images(&images))) continue;
        const std::u16string picture = folder.file("one/pictures/p" + std::to_string(id) + ".jpg");
        images->add_Image(picture.c_str(), nullptr);
    }
    object->put_Encoding(u"UTF-8");
    return tree;
}

// The least wall time and thread processor time of a kind of save, which a busy machine disturbs less.
struct SaveTimes {
    double wall = 1e9;
    double cpu = 1e9;
};

double thread_Seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool timed_Save(IDocumentFile2* document, const std::u16string& path, SaveTimes& least) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = thread_Seconds();
    if (FAILED(document->FileSaveAs(path.c_str(), nullptr))) return false;
    const double cpu = thread_Seconds() - cpuStart;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    least.wall = std::min(least.wall, wall.count());
    least.cpu = std::min(least.cpu, cpu);
    return true;
}

void save_As(benchmark::State& state, bool otherFolder) {
    Folder folder;
    ComPtr<IDocumentFile2> document;
    ComPtr<IFamilyTree> tree = make_Tree(folder, document);
    int round = 0;
    for (auto _ : state) {
        const std::string name = !otherFolder  ? "one/family.ged"
                                 : ++round % 2 ? "two/family.ged"
                                               : "one/family.ged";
        if (FAILED(document->FileSaveAs(folder.file(name).c_str(), nullptr))) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_SaveIntoTheSameFolder(benchmark::State& state) {
    save_As(state, false);
}
BENCHMARK(BM_SaveIntoTheSameFolder)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SaveIntoAnotherFolder(benchmark::State& state) {
    save_As(state, true);
}
BENCHMARK(BM_SaveIntoAnotherFolder)->Unit(benchmark::kMillisecond)->Iterations(4);

// Each iteration: a save into the file's folder and one into the other folder, alternating; the least of each
// counts, so that a busy machine's slow runs do not decide the ratio.
void save_AsOverSave(benchmark::State& state, IDocumentFile2* document, const Folder& folder, const char* one,
                     const char* two) {
    const char* folders[] = {one, two};
    int at = 0;
    document->FileSaveAs(folder.file(folders[at]).c_str(), nullptr);
    SaveTimes save, saveAs;
    for (auto _ : state) {
        const bool same = timed_Save(document, folder.file(folders[at]), save);
        at = 1 - at;
        if (!same || !timed_Save(document, folder.file(folders[at]), saveAs)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.counters["save_ms"] = save.wall * 1000.0;
    state.counters["save_as_ms"] = saveAs.wall * 1000.0;
    state.counters["save_as_per_save"] = saveAs.wall / save.wall;
    state.counters["cpu_save_as_per_save"] = saveAs.cpu / save.cpu;
}

// 30,000 pictures moved to the other folder (goal: at most 1.33).
void BM_SavePicturesAsOverSave(benchmark::State& state) {
    Folder folder;
    ComPtr<IDocumentFile2> document;
    ComPtr<IFamilyTree> tree = make_Tree(folder, document);
    save_AsOverSave(state, document.Get(), folder, "one/family.ged", "two/family.ged");
}
BENCHMARK(BM_SavePicturesAsOverSave)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grown file opened once for both runs.
ComPtr<IDocumentFile2> grown_Document() {
    static ComPtr<IDocumentFile2> document = [] {
        ComPtr<IFamilyTree> tree;
        ComPtr<IDocumentFile2> opened;
        const std::string file = grown_File();
        if (file.empty() || FAILED(CreateFamilyTreeW(&tree)) || FAILED(tree.As(&opened)) ||
            FAILED(opened->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
            opened.Reset();
        else
            core::CFamilyTree::from_Unknown(tree.Get())->put_Encoding(u"UTF-8");
        return opened;
    }();
    return document;
}

void save_Grown(benchmark::State& state, bool otherFolder) {
    ComPtr<IDocumentFile2> document = grown_Document();
    if (!document) {
        state.SkipWithError("no grown file");
        return;
    }
    Folder folder;
    int round = 0;
    document->FileSaveAs(folder.file("one/royal70.ged").c_str(), nullptr);
    for (auto _ : state) {
        const std::string name = !otherFolder  ? "one/royal70.ged"
                                 : ++round % 2 ? "two/royal70.ged"
                                               : "one/royal70.ged";
        if (FAILED(document->FileSaveAs(folder.file(name).c_str(), nullptr))) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_SaveGrownIntoTheSameFolder(benchmark::State& state) {
    save_Grown(state, false);
}
BENCHMARK(BM_SaveGrownIntoTheSameFolder)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SaveGrownIntoAnotherFolder(benchmark::State& state) {
    save_Grown(state, true);
}
BENCHMARK(BM_SaveGrownIntoAnotherFolder)->Unit(benchmark::kMillisecond)->Iterations(4);

// Nothing to rebase (goal: at most 1.2).
void BM_SaveGrownAsOverSave(benchmark::State& state) {
    ComPtr<IDocumentFile2> document = grown_Document();
    if (!document) {
        state.SkipWithError("no grown file");
        return;
    }
    Folder folder;
    save_AsOverSave(state, document.Get(), folder, "one/royal70.ged", "two/royal70.ged");
}
BENCHMARK(BM_SaveGrownAsOverSave)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
