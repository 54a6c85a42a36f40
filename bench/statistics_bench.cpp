// The seven statistics over royal92.ged grown to 70 copies (210,700 persons) by the shared grow-gedcom tool,
// read once. Goals: kinds 0 to 5 under 300 ms each, kind 6 under 500 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCore/analysis/statistics/CStatistics.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IStatistics.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

struct Fixture {
    ComPtr<IFamilyTree> tree;
    ComPtr<IStatistics> statistics;
};

// The grown tree and its statistics object, made on first use; null statistics when the file cannot be made.
Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "tav-royal92x70.ged";
        if (!std::filesystem::exists(path) &&
            std::system((std::string("python3 " TAV_TESTDATA "/../tools/grow-gedcom " TAV_TESTDATA
                                     "/gedcom/royal92.ged 70 > ") +
                         path.string())
                            .c_str()) != 0)
            return f;
        CreateFamilyTreeW(&f.tree);
        core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(f.tree.Get());
        if (FAILED(core::read_GedcomFile(tree, text::widen(path.string()).c_str(), nullptr))) return f;
        CStatisticsFactory factory;
        factory.create_Statistics(&f.statistics, f.tree.Get());
        // The first computation collects the persons; the dialog computes each kind over the same list.
        f.statistics->set_Type(0);
        return f;
    }();
    return made;
}

void BM_Statistic(benchmark::State& state) {
    IStatistics* statistics = fixture().statistics.Get();
    if (!statistics) {
        state.SkipWithError("the grown file could not be read");
        return;
    }
    const LONG kind = static_cast<LONG>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(statistics->set_Type(kind));
    LONG rows = 0;
    statistics->get_Size(nullptr, &rows);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Statistic)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
