// The link check of a large family tree: 210,000 persons in 70,000 families, each family with a daughter and
// a son who is the husband of the next family, so the line runs 70,000 generations deep. Goal: the whole
// check under 0.2 s. Beside it the person list's roots (the persons without both parents) of royal92.ged
// grown 70 times (210,700 persons, placeholders among them), which a new document's window makes from a walk
// over every person on the UI thread.
#include <benchmark/benchmark.h>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/people/lists/PersonLists.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr LONG kFamilies = 70000;

void link_Child(core::CFamily* family, core::CPerson* child) {
    family->insert_Child(child);
    child->set_Parents(family->husband(), family->wife());
}

void BM_CheckLinks(benchmark::State& state) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    for (LONG id = 1; id <= 3 * kFamilies; ++id)
        object->new_Person(id, id % 3 == 1 ? 1 : 2);
    for (LONG k = 0; k < kFamilies; ++k) {
        core::CFamily* family =
            object->new_Family(object->find_PersonById(3 * k + 2), object->find_PersonById(3 * k + 1));
        link_Child(family, object->find_PersonById(3 * k + 3));
        if (k + 1 < kFamilies) link_Child(family, object->find_PersonById(3 * k + 4));
    }
    bool sound = true;
    for (auto _ : state)
        sound = object->check_Links() && sound;
    if (!sound) state.SkipWithError("the tree's links are not sound");
}
BENCHMARK(BM_CheckLinks)->Unit(benchmark::kMillisecond);

void BM_ListRootsOfGrownFile(benchmark::State& state) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    const std::string file = grown_File();
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    if (file.empty() || FAILED(core::read_GedcomFile(*object, text::from_Utf8(file).c_str(), nullptr))) {
        state.SkipWithError("the grown file was not read");
        return;
    }
    ComPtr<core::CListRoots> roots(new core::CListRoots(object));
    for (auto _ : state)
        roots->recompute();
    state.counters["roots"] = static_cast<double>(roots->children().count());
}
BENCHMARK(BM_ListRootsOfGrownFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
