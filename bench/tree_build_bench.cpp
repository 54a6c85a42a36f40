// Building a large family tree through the tree's own operations: 210,000 persons (new children of the root
// family) and 70,000 families of two of them. Goal: under 0.5 s and 300 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "TavCore/tree/CFamilyTree.h"

// Persons and families are added to a fresh tree in each iteration, and the process's peak memory
// is read before and after all of them. Only the building is timed; releasing the tree falls into
// a pause.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// On Linux the value is in kilobytes. It is a high-water mark that does not fall when memory is
// freed.
long peak_Kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_BuildTree(benchmark::State& state) {
    constexpr LONG kPersons = 210000;
    constexpr LONG kFamilies = 70000;
    long before = peak_Kilobytes();
    for (auto _ : state) {
        ComPtr<IFamilyTree> tree;
        CreateFamilyTreeW(&tree);
        ComPtr<IFamily> root;
        tree->QueryInterface(IID_PPV_ARGS(&root));
        auto* object = core::CFamilyTree::from_Unknown(tree.Get());
        for (LONG i = 0; i < kPersons; ++i) {
            IPerson* person = nullptr;
            root->new_Child(i % 3 == 0 ? 1 : 2, &person);
        }
        for (LONG family = 0; family < kFamilies; ++family) {
            // This relies on ids counting up from 1 in order of creation: family 0 takes persons 1
            // and 2, made with the values 1 and 2. The last ids used are 209,998 and 209,999.
            core::CPerson* father = object->find_PersonById(3 * family + 1);
            core::CPerson* mother = object->find_PersonById(3 * family + 2);
            benchmark::DoNotOptimize(object->new_Family(mother, father));
        }
        state.PauseTiming();
        tree = nullptr;
        // Both pointers hold a reference, so the tree is only freed once root is cleared too.
        root = nullptr;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
    state.counters["growth_MB"] = static_cast<double>(peak_Kilobytes() - before) / 1024.0;
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
