// The numbering systems' walks: each descendant system over a generated descendant tree of 210,000 persons
// (goal: under 2 s a run), the ancestor system over a full pedigree of 18 generations (goal: under 1 s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>

#include "TavCore/foundation/module/CoreModule.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "plugins/TavNumbering/NumberingSystems.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Runs a system's walk as a confirmed run does, without the question.
template <class System>
class CRun final : public System {
public:
    HRESULT run(IFamilyTree* tree, IPerson* start) {
        this->target_ = tree;
        numbering::ResultSet result;
        return this->start_Numbering(result, start);
    }
};

// New persons and partners are confirmed as their dialogs would be.
void confirm_Dialogs() {
    core::CCoreModule::get().set_ConfigureHook([](REFIID, IUnknown*) { return S_OK; });
}

IPerson* new_Person(IFamilyTree* tree) {
    ComPtr<IFamily> root;
    tree->QueryInterface(IID_PPV_ARGS(&root));
    IPerson* person = nullptr;
    if (!root || FAILED(root->new_Child(1, &person)) || !person) std::abort();
    return person;
}

// A descendant tree in breadth-first order: every person gets a partner and four children until the tree
// holds `size` persons.
struct DescendantTree {
    ComPtr<IFamilyTree> tree;
    IPerson* start = nullptr;
    explicit DescendantTree(std::size_t size) {
        confirm_Dialogs();
        CreateFamilyTreeW(&tree);
        start = new_Person(tree.Get());
        std::deque<IPerson*> open{start};
        std::size_t persons = 1;
        while (persons < size && !open.empty()) {
            IPerson* parent = open.front();
            open.pop_front();
            IFamily* family = nullptr;
            if (FAILED(parent->new_Partner(&family)) || !family) std::abort();
            ++persons;
            for (int k = 0; k < 4 && persons < size; ++k, ++persons) {
                IPerson* child = nullptr;
                if (FAILED(family->new_Child(1, &child))) std::abort();
                open.push_back(child);
            }
        }
    }
};

// A full pedigree: the start person and every ancestor up to `generations` generations.
struct Pedigree {
    ComPtr<IFamilyTree> tree;
    IPerson* start = nullptr;
    explicit Pedigree(int generations) {
        confirm_Dialogs();
        CreateFamilyTreeW(&tree);
        start = new_Person(tree.Get());
        std::vector<IPerson*> level{start};
        for (int g = 1; g < generations; ++g) {
            std::vector<IPerson*> parents;
            parents.reserve(level.size() * 2);
            for (IPerson* child : level) {
                IPerson* father = new_Person(tree.Get());
                IFamily* family = nullptr;
                if (FAILED(father->new_Partner(&family)) || !family || FAILED(family->add_Child(child)))
                    std::abort();
                ComPtr<IPerson> mother;
                family->get_Partner(father, &mother);
                parents.push_back(father);
                parents.push_back(mother.Get());
            }
            level = std::move(parents);
        }
    }
};

template <class System>
void BM_Descendants(benchmark::State& state) {
    static DescendantTree tree(210000);
    for (auto _ : state) {
        auto system = com::make_object<CRun<System>>();
        benchmark::DoNotOptimize(system->run(tree.tree.Get(), tree.start));
    }
}

void BM_Ancestors(benchmark::State& state) {
    static Pedigree pedigree(18);
    for (auto _ : state) {
        auto system = com::make_object<CRun<numbering::CAncestorNumbering>>();
        benchmark::DoNotOptimize(system->run(pedigree.tree.Get(), pedigree.start));
    }
}

BENCHMARK(BM_Descendants<numbering::CDottedNumbering>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Descendants<numbering::CDigitNumbering>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Descendants<numbering::CGenerationNumbering>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Descendants<numbering::CRegisterNumbering>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Descendants<numbering::CRecordNumbering>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ancestors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
