// The person-set walks over all persons of a generated tree of 210,000 persons in 70 generations of 3,000,
// whose couples are drawn across the previous generation so that lines meet again and again. Modes 1
// (ancestors) and 2 (descendants with partners). Goal: each under 1 s and 1 GB. And the largest closures
// (modes 9 and 10) of a line of 10,000 generations, each the only child of the last: memory linear in the
// persons (a few MB; kept for every person, the closures took over 2 GB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr LONG kGeneration = 3000;
constexpr LONG kGenerations = 70;

long peak_Kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Generation g holds the ids g * kGeneration + 1 to (g + 1) * kGeneration, men at odd places. Each of its
// couples, a man and a woman drawn at random across the generation, has two children in the next one.
ComPtr<IFamilyTree> build_Tree() {
    ComPtr<IFamilyTree> object;
    CreateFamilyTreeW(&object);
    core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(object.Get());
    for (LONG id = 1; id <= kGeneration * kGenerations; ++id)
        tree.new_Person(id, id % 2 ? 1 : 2);
    unsigned seed = 12345;
    auto next = [&seed](LONG bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<LONG>((seed >> 8) % static_cast<unsigned>(bound));
    };
    for (LONG g = 0; g + 1 < kGenerations; ++g) {
        const LONG base = g * kGeneration;
        for (LONG couple = 0; couple < kGeneration / 2; ++couple) {
            core::CPerson* father = tree.find_PersonById(base + 2 * next(kGeneration / 2) + 1);
            core::CPerson* mother = tree.find_PersonById(base + 2 * next(kGeneration / 2) + 2);
            core::CFamily* family = tree.new_Family(mother, father);
            for (LONG child : {base + kGeneration + 2 * couple + 1, base + kGeneration + 2 * couple + 2}) {
                core::CPerson* person = tree.find_PersonById(child);
                family->insert_Child(person);
                person->set_Parents(father, mother);
            }
        }
    }
    return object;
}

void BM_PersonSet(benchmark::State& state) {
    ComPtr<IFamilyTree> tree = build_Tree();
    IUnknown* all = static_cast<IPersonManager*>(core::CFamilyTree::from_Unknown(tree.Get()));
    const long before = peak_Kilobytes();
    size_t persons = 0;
    for (auto _ : state) {
        PersonHashSet result;
        collect_PersonSet(static_cast<LONG>(state.range(0)), all, nullptr, result);
        persons = result.size();
        benchmark::DoNotOptimize(persons);
    }
    state.counters["persons"] = static_cast<double>(persons);
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
    state.counters["growth_MB"] = static_cast<double>(peak_Kilobytes() - before) / 1024.0;
}
BENCHMARK(BM_PersonSet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Person i + 1 is the only child of person i and his wife, who has no parents (number generations + i).
ComPtr<IFamilyTree> build_Line(LONG generations) {
    ComPtr<IFamilyTree> object;
    CreateFamilyTreeW(&object);
    core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(object.Get());
    core::CPerson* father = tree.new_Person(1, 1);
    for (LONG id = 2; id <= generations; ++id) {
        core::CPerson* mother = tree.new_Person(generations + id, 2);
        core::CPerson* child = tree.new_Person(id, 1);
        tree.new_Family(mother, father)->insert_Child(child);
        child->set_Parents(father, mother);
        father = child;
    }
    return object;
}

void BM_LargestClosureOfALine(benchmark::State& state) {
    ComPtr<IFamilyTree> tree = build_Line(10000);
    IUnknown* all = static_cast<IPersonManager*>(core::CFamilyTree::from_Unknown(tree.Get()));
    const long before = peak_Kilobytes();
    size_t persons = 0;
    for (auto _ : state) {
        PersonHashSet result;
        collect_PersonSet(static_cast<LONG>(state.range(0)), all, nullptr, result);
        persons = result.size();
        benchmark::DoNotOptimize(persons);
    }
    state.counters["persons"] = static_cast<double>(persons);
    state.counters["growth_MB"] = static_cast<double>(peak_Kilobytes() - before) / 1024.0;
}
BENCHMARK(BM_LargestClosureOfALine)
    ->Arg(PersonSetMostDescendants)
    ->Arg(PersonSetMostAncestors)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
