// Saving a family tree of 30,000 persons, each with a picture, under another name: into the folder it
// already has, and alternately into two other folders, where every picture link is moved to the new folder.
// Goal: a save into another folder costs at most a third more than one into the same folder.
// And royal92.ged grown 70 times, which has no attachments, saved into its folder and alternately into two
// others: with nothing to rebase, a save into another folder costs at most a fifth more.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

}  // namespace

BENCHMARK_MAIN();
