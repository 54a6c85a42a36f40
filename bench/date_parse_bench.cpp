// Reading 1,000,000 date texts of the forms users and GEDCOM files write. Goal: under 0.5 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TavCore/record/dates/CJulianDate.h"
#include "platform/text/text.h"

namespace {

// The texts are built and converted to UTF-16 before the timed loop, so a pass costs parsing and
// reading the packed value, with no text building in it. One count sizes the list and scales the
// reported rate, so the two stay in step.
constexpr int kTexts = 1000000;

// Full, partial, qualified and unknown dates, with numbers and month words.
std::vector<std::u16string> make_Texts() {
    static const char* const kMonths[] = {"JAN", "Feb", "März", "April",   "MAY", "Juni",
                                          "jul", "AUG", "Sep",  "Oktober", "NOV", "Dez"};
    std::vector<std::u16string> texts;
    texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        std::string day = std::to_string(1 + i % 28), month = std::to_string(1 + i % 12);
        std::string year = std::to_string(1500 + i % 520), word = kMonths[i % 12];
        std::string text;
        // The form follows i % 8 and the parts follow their own remainders: i = 9 gives day 10,
        // month 10, year 1509 and the word Oktober, so case 1 makes "10 Oktober 1509". Days stop
        // at 28, so they exist in every month.
        switch (i % 8) {
            case 0:
                text = day + "." + month + "." + year;
                break;
            case 1:
                text = day + " " + word + " " + year;
                break;
            case 2:
                text = "BEF " + day + " " + word + " " + year;
                break;
            case 3:
                text = "ca. " + year;
                break;
            case 4:
                text = word + " " + year;
                break;
            case 5:
                text = month + "/" + year;
                break;
            case 6:
                text = "?" + day + "." + month + ".?";
                break;
            default:
                text = "> " + day + "-" + month + "-" + year;
                break;
        }
        texts.push_back(text::from_Utf8(text));
    }
    return texts;
}

void BM_ParseDates(benchmark::State& state) {
    const std::vector<std::u16string> texts = make_Texts();
    for (auto _ : state) {
        CJulianDate date;
        // The sum uses each parsed result, so the compiler cannot drop the work; DWORD is
        // unsigned, so an overflow merely wraps.
        DWORD sum = 0;
        for (const std::u16string& text : texts) {
            date.parse(text.c_str());
            sum += date.packed();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_ParseDates)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
