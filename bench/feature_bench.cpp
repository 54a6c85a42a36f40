// Interning the texts of a large file: get_Feature on 2,000,000 names and places (the values of the NAME,
// GIVN, SURN and PLAC lines of a real GEDCOM file, cycled), as opening a 210,000-person file does. Goal:
// under 0.5 s.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/record/features/CFeatureCatalog.h"
#include "platform/text/text.h"

namespace {

struct Text {
    LONG kind;
    std::u16string value;
};

// The texts of the file's name and place lines with the kind of list each goes to.
std::vector<Text> read_Texts(const char* path) {
    constexpr std::array<std::pair<std::string_view, LONG>, 4> kTags = {
        {{"NAME", 0}, {"GIVN", 0}, {"SURN", 1}, {"PLAC", 6}}};
    std::vector<Text> texts;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t tag = line.find(' ');
        if (tag == std::string::npos) continue;
        for (const auto& [name, kind] : kTags)
            if (line.compare(tag + 1, name.size(), name) == 0 && line.size() > tag + 2 + name.size() &&
                line[tag + 1 + name.size()] == ' ')
                texts.push_back({kind, text::from_Utf8(line.substr(tag + 2 + name.size()))});
    }
    return texts;
}

void BM_InternTexts(benchmark::State& state) {
    constexpr std::size_t kCalls = 2000000;
    const std::vector<Text> texts = read_Texts(TAV_TESTDATA "/gedcom/royal92.ged");
    if (texts.empty()) {
        state.SkipWithError("no texts in the sample file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IUnknown> unknown;
        core::new_FeatureCatalog(nullptr, &unknown);
        ComPtr<IFeatureCatalog> catalog;
        unknown->QueryInterface(IID_PPV_ARGS(&catalog));
        std::array<ComPtr<IFeatureList>, 7> lists;
        for (LONG kind : {0, 1, 6})
            catalog->get_List(kind, &lists[static_cast<std::size_t>(kind)]);
        state.ResumeTiming();
        for (std::size_t call = 0; call < kCalls; ++call) {
            const Text& text = texts[call % texts.size()];
            IFeature* feature = nullptr;
            lists[static_cast<std::size_t>(text.kind)]->get_Feature(text.value.c_str(), &feature);
            feature->Release();
        }
        state.PauseTiming();
        lists = {};
        catalog = nullptr;
        unknown = nullptr;
        state.ResumeTiming();
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_InternTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
