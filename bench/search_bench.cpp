// The person search and the source search over grown family files: royal92.ged grown 70 times (210,700
// persons) and kennedy.ged grown 130 times (about 10,000 sources), each read once. A first search in the
// surname field builds the index (goal 300 ms); a repeated one hands out the computed hits (goal 30 ms); the
// first search after every surname was made distinct (goal 1 s, no quadratic index build); the source
// search over the grown kennedy.ged (goal 50 ms). Every search finds something, counted in "hits": a run
// that finds nothing would measure less than the work a real search does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFindResult.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/ISearch.h"
#include "model/ISourceCollection.h"
#include "model/ISourceSearch.h"
#include "model/ISourceable.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The grown file in the temporary folder, made on first use.
std::string grown_File(const char* sample, int copies) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tav-" + std::string(sample) + "x" + std::to_string(copies) + ".ged");
    if (!std::filesystem::exists(path)) {
        const std::string command =
            std::string("python3 " TAV_TESTDATA "/../tools/grow-gedcom " TAV_TESTDATA "/gedcom/") + sample +
            ".ged " + std::to_string(copies) + " > " + path.string();
        if (std::system(command.c_str()) != 0) return {};
    }
    return path.string();
}

ComPtr<IFamilyTree> read_Tree(const char* sample, int copies) {
    ComPtr<IFamilyTree> tree;
    const std::string file = grown_File(sample, copies);
    if (file.empty() || FAILED(CreateFamilyTreeW(&tree))) return {};
    const std::u16string path = text::from_Utf8(file);
    if (FAILED(core::read_GedcomFile(*core::CFamilyTree::from_Unknown(tree.Get()), path.c_str(), nullptr)))
        return {};
    return tree;
}

// A surname of royal92.ged (70 persons in each copy).
constexpr const char16_t* kSurname = u"hanover";

IFamilyTree* royal() {
    static ComPtr<IFamilyTree> tree = read_Tree("royal92", 70);
    return tree.Get();
}

// A fresh run of the surname search for the text; the count of its hits.
LONG run_Search(IFamilyTree* tree, const char16_t* text, ComPtr<IPersonManager>* keep = nullptr) {
    ComPtr<IUnknown> object;
    tree->get_Component(1, &object);
    ComPtr<ISearch> search;
    object.As(&search);
    search->put_Field(3);
    search->put_Text(text);
    ComPtr<IFindResult> result;
    search->find(tree, &result);
    ComPtr<IUnknown> context;
    result->get_Context(&context);
    ComPtr<IPersonManager> hits;
    context.As(&hits);
    ComPtr<IObjectCollection> persons;
    if (FAILED(hits->get_Persons(&persons))) return -1;
    LONG count = 0;
    persons->get_Count(&count);
    if (keep) *keep = hits;
    return count;
}

void BM_FirstPersonSearch(benchmark::State& state) {
    IFamilyTree* tree = royal();
    if (!tree) return state.SkipWithError("reading the grown file failed");
    LONG hits = 0;
    for (auto _ : state)
        hits = run_Search(tree, kSurname);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FirstPersonSearch)->Unit(benchmark::kMillisecond);

void BM_RepeatedPersonSearch(benchmark::State& state) {
    IFamilyTree* tree = royal();
    if (!tree) return state.SkipWithError("reading the grown file failed");
    ComPtr<IPersonManager> hits;
    run_Search(tree, kSurname, &hits);
    LONG count = 0;
    for (auto _ : state) {
        ComPtr<IObjectCollection> persons;
        hits->get_Persons(&persons);
        persons->get_Count(&count);
    }
    state.counters["hits"] = static_cast<double>(count);
}
BENCHMARK(BM_RepeatedPersonSearch)->Unit(benchmark::kMillisecond);

void BM_FirstSearchDistinctSurnames(benchmark::State& state) {
    static ComPtr<IFamilyTree> tree = read_Tree("royal92", 70);
    if (!tree) return state.SkipWithError("reading the grown file failed");
    core::CFamilyTree& data = *core::CFamilyTree::from_Unknown(tree.Get());
    static bool distinct = false;
    if (!distinct) {
        for (core::CPerson* person : data.persons()) {
            std::u16string surname = u"Sax" + text::widen(std::to_string(person->id()));
            person->set_Names(nullptr, surname.c_str());
        }
        distinct = true;
    }
    LONG hits = 0;
    for (auto _ : state)
        hits = run_Search(tree.Get(), u"sax12");
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FirstSearchDistinctSurnames)->Unit(benchmark::kMillisecond);

void BM_SourceSearch(benchmark::State& state) {
    static ComPtr<IFamilyTree> tree = read_Tree("kennedy", 130);
    if (!tree) return state.SkipWithError("reading the grown file failed");
    ComPtr<IUnknown> object;
    tree->get_Component(6, &object);
    ComPtr<ISourceSearch> search;
    object.As(&search);
    search->put_Text(u"p. 2");
    LONG count = 0;
    for (auto _ : state) {
        ComPtr<ISourceable> matches;
        search->filter_Sources(tree.Get(), &matches);
        ComPtr<IUnknown> all;
        matches->get_Sources(&all);
        ComPtr<ISourceCollection> sources;
        count = SUCCEEDED(all.As(&sources)) && SUCCEEDED(sources->get_Count(&count)) ? count : -1;
    }
    state.counters["hits"] = static_cast<double>(count);
}
BENCHMARK(BM_SourceSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
