// Whole charts of large files: (a) the descendants of royal92's person 2018 in royal92.ged alone and in the
// grown copy (210,000 persons), goal under 50 ms and no slower in the grown file; the same charts without
// the person numbers show the line with identical texts (the grown copies' numbers are hashes of their ids,
// up to ten digits against four), and the chart alone beside an unused grown tree; (b) a made family of one
// couple, five children a family, seven generations, every descendant married (195,312 persons): the
// descendant chart laid out (goal under 3 s, 600 MB above the opened tree, peak included) and drawn fitted
// into a 4096-pixel bitmap and written as a 4096-pixel PNG (goal under 2 s); (c) a couple with 100,000
// children and a man with 50,000 wives, as the fault hunt's make_shapes.py writes them: their descendant
// charts laid out in time linear in the boxes (the made family's pace, some 5 us a box).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IFamilyTree.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The box feature of the person's number.
constexpr int kPersonNumber = 1;

struct Opened {
    ComPtr<IFamilyTree> face;
    core::CFamilyTree* tree = nullptr;
    bool open(const std::string& path) {
        CreateFamilyTreeW(&face);
        tree = core::CFamilyTree::from_Unknown(face.Get());
        return SUCCEEDED(core::read_GedcomFile(*tree, text::from_Utf8(path).c_str(), nullptr));
    }
};

// The process's resident memory now (VmRSS) or at its peak (VmHWM).
long status_Kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}
long resident_Kb() {
    return status_Kb("VmRSS:");
}
// Starts the peak anew at the present resident memory.
void reset_Peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The person of the xref, e.g. @I2018@, or its first grown copy @I2018_0@; with or without the boxes'
// person numbers.
// With `beside`, the grown file is read first and held unused: the same chart in a process of the grown
// file's size, to tell the chart's own costs from those of a large heap.
void descendants_Of(benchmark::State& state, const std::string& file, const char16_t* xref,
                    bool numbers = true, bool beside = false) {
    Opened unrelated;
    if (beside && !unrelated.open(grown_File())) {
        state.SkipWithError("the grown file was not read");
        return;
    }
    Opened opened;
    if (file.empty() || !opened.open(file)) {
        state.SkipWithError("the file was not read");
        return;
    }
    core::CPerson* start = opened.tree->find_PersonById(core::parse_XrefId(xref));
    if (!start) {
        state.SkipWithError("no such person");
        return;
    }
    TavGraph::CGraphTree chart(opened.face.Get());
    if (!numbers) chart.config().features.persons().deselect(kPersonNumber);
    for (auto _ : state)
        chart.create_Chart(start, TavGraph::kDescendantChart);
    int boxes = 0;
    chart.root()->for_Each([&boxes](TavGraph::CGraphNode&) { ++boxes; });
    state.counters["boxes"] = boxes;
}

void BM_Royal92Line(benchmark::State& state) {
    descendants_Of(state, TAV_TESTDATA "/gedcom/royal92.ged", u"@I2018@");
}
BENCHMARK(BM_Royal92Line)->Unit(benchmark::kMillisecond);

void BM_GrownRoyal92Line(benchmark::State& state) {
    descendants_Of(state, grown_File(), u"@I2018_0@");
}
BENCHMARK(BM_GrownRoyal92Line)->Unit(benchmark::kMillisecond);

void BM_Royal92LineSameTexts(benchmark::State& state) {
    descendants_Of(state, TAV_TESTDATA "/gedcom/royal92.ged", u"@I2018@", false);
}
BENCHMARK(BM_Royal92LineSameTexts)->Unit(benchmark::kMillisecond);

void BM_GrownRoyal92LineSameTexts(benchmark::State& state) {
    descendants_Of(state, grown_File(), u"@I2018_0@", false);
}
BENCHMARK(BM_GrownRoyal92LineSameTexts)->Unit(benchmark::kMillisecond);

void BM_Royal92LineSameTextsBesideGrown(benchmark::State& state) {
    descendants_Of(state, TAV_TESTDATA "/gedcom/royal92.ged", u"@I2018@", false, true);
}
BENCHMARK(BM_Royal92LineSameTextsBesideGrown)->Unit(benchmark::kMillisecond);

// One couple, five children a family, every descendant married, seven generations of children.
std::string made_File() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tav-five-children.ged";
    if (std::filesystem::exists(path)) return path.string();
    std::ofstream out(path);
    out << "0 HEAD\n1 CHAR UTF-8\n";
    long next = 1;
    long family = 1;
    out << "0 @I1@ INDI\n1 NAME Adam /Five/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Eve /Five/\n1 SEX F\n"
           "1 FAMS @F1@\n";
    next = 3;
    std::map<long, std::string> families{{1, "1 HUSB @I1@\n1 WIFE @I2@\n"}};
    std::vector<long> generation{1};
    for (int depth = 1; depth <= 7; ++depth) {
        std::vector<long> nextGeneration;
        for (long parents : generation) {
            for (int c = 0; c < 5; ++c) {
                const long child = next++;
                const long spouse = next++;
                const long own = ++family;
                const bool male = c % 2 == 0;
                out << "0 @I" << child << "@ INDI\n1 NAME C" << child << " /Five/\n1 SEX "
                    << (male ? "M" : "F") << "\n1 BIRT\n2 DATE " << 1800 + depth * 25 + c << "\n1 FAMC @F"
                    << parents << "@\n1 FAMS @F" << own << "@\n";
                out << "0 @I" << spouse << "@ INDI\n1 NAME S" << spouse << " /Other/\n1 SEX "
                    << (male ? "F" : "M") << "\n1 FAMS @F" << own << "@\n";
                families[parents] += "1 CHIL @I" + std::to_string(child) + "@\n";
                families[own] += std::string("1 ") + (male ? "HUSB" : "WIFE") + " @I" +
                                 std::to_string(child) + "@\n1 " + (male ? "WIFE" : "HUSB") + " @I" +
                                 std::to_string(spouse) + "@\n";
                nextGeneration.push_back(own);
            }
        }
        generation = std::move(nextGeneration);
    }
    for (const auto& [id, lines] : families)
        out << "0 @F" << id << "@ FAM\n" << lines;
    out << "0 TRLR\n";
    return path.string();
}

// The height of the chart drawn `width` pixels wide at its aspect; at least one pixel (the made family's
// chart is thousands of times wider than high).
LONG fitted_Height(const TavGraph::CGraphTree& chart, LONG width) {
    SIZE size{};
    chart.get_Size(&size);
    return std::max<LONG>(
        1, static_cast<LONG>(static_cast<int64_t>(size.cy) * width / std::max<LONG>(1, size.cx)));
}

// The made family opened and its descendant chart made; false (the benchmark skipped) when the file is not
// read.
bool open_MadeChart(benchmark::State& state, Opened& opened, std::optional<TavGraph::CGraphTree>& chart) {
    if (!opened.open(made_File())) {
        state.SkipWithError("the file was not read");
        return false;
    }
    chart.emplace(opened.face.Get());
    chart->create_Chart(opened.tree->find_PersonById(1), TavGraph::kDescendantChart);
    return true;
}

void BM_MadeFamilyChart(benchmark::State& state) {
    Opened opened;
    if (!opened.open(made_File())) {
        state.SkipWithError("the file was not read");
        return;
    }
    const long before = resident_Kb();
    reset_Peak();
    core::CPerson* start = opened.tree->find_PersonById(1);
    auto chart = std::make_unique<TavGraph::CGraphTree>(opened.face.Get());
    for (auto _ : state)
        chart->create_Chart(start, TavGraph::kDescendantChart);
    int boxes = 0;
    chart->root()->for_Each([&boxes](TavGraph::CGraphNode&) { ++boxes; });
    state.counters["boxes"] = boxes;
    state.counters["MB above tree"] = static_cast<double>(resident_Kb() - before) / 1024.0;
    state.counters["peak MB above tree"] = static_cast<double>(status_Kb("VmHWM:") - before) / 1024.0;
    state.counters["persons"] = opened.tree->persons().count();
    SIZE size{};
    chart->get_Size(&size);
    state.counters["width"] = size.cx;
    state.counters["height"] = size.cy;
}
BENCHMARK(BM_MadeFamilyChart)->Unit(benchmark::kMillisecond)->Iterations(1);

// A couple with `count` children (wives: false), or a man with `count` wives, each in a family of her own.
std::string wide_File(bool wives, long count) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tav-wide-" + std::string(wives ? "wives-" : "children-") + std::to_string(count) + ".ged");
    if (std::filesystem::exists(path)) return path.string();
    std::ofstream out(path);
    out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n";
    if (wives) {
        for (long i = 0; i < count; ++i)
            out << "1 FAMS @F" << i << "@\n";
        for (long i = 0; i < count; ++i)
            out << "0 @W" << i << "@ INDI\n1 NAME W" << i << " /B/\n1 SEX F\n1 FAMS @F" << i << "@\n0 @F" << i
                << "@ FAM\n1 HUSB @I1@\n1 WIFE @W" << i << "@\n";
    } else {
        out << "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME C /D/\n1 SEX F\n1 FAMS @F1@\n";
        for (long i = 0; i < count; ++i)
            out << "0 @K" << i << "@ INDI\n1 NAME K" << i << " /B/\n1 FAMC @F1@\n";
        out << "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
        for (long i = 0; i < count; ++i)
            out << "1 CHIL @K" << i << "@\n";
    }
    out << "0 TRLR\n";
    return path.string();
}

void BM_WideFamilyChart(benchmark::State& state) {
    Opened opened;
    if (!opened.open(wide_File(state.range(0) != 0, state.range(1)))) {
        state.SkipWithError("the file was not read");
        return;
    }
    core::CPerson* start = opened.tree->find_PersonById(1);
    TavGraph::CGraphTree chart(opened.face.Get());
    for (auto _ : state)
        chart.create_Chart(start, TavGraph::kDescendantChart);
    int boxes = 0;
    chart.root()->for_Each([&boxes](TavGraph::CGraphNode&) { ++boxes; });
    state.counters["boxes"] = boxes;
}
BENCHMARK(BM_WideFamilyChart)
    ->Args({0, 10000})
    ->Args({0, 100000})
    ->Args({1, 5000})
    ->Args({1, 50000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_MadeFamilyDrawn(benchmark::State& state) {
    Opened opened;
    std::optional<TavGraph::CGraphTree> made;
    if (!open_MadeChart(state, opened, made)) return;
    TavGraph::CGraphTree& chart = *made;
    const LONG width = 4096;
    const LONG height = fitted_Height(chart, width);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (auto _ : state) {
        TavGraph::CDCCanvas canvas(dc, nullptr);
        chart.draw_Fitted(&canvas, {0, 0, width, height}, {0, 0, width, height});
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
BENCHMARK(BM_MadeFamilyDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same chart written as a PNG 4096 pixels wide, as the bitmap export writes it (anti-aliased). The
// export measures the screen: run under Xvfb.
void BM_MadeFamilyPng(benchmark::State& state) {
    Opened opened;
    std::optional<TavGraph::CGraphTree> made;
    if (!open_MadeChart(state, opened, made)) return;
    TavGraph::CGraphTree& chart = *made;
    const std::string path = (std::filesystem::temp_directory_path() / "tav-five-children.png").string();
    for (auto _ : state)
        if (!TavGraph::export_Bitmap(chart, text::from_Utf8(path).c_str(), 4096, fitted_Height(chart, 4096),
                                     true, false, nullptr))
            state.SkipWithError("the PNG was not written");
    std::filesystem::remove(path);
}
BENCHMARK(BM_MadeFamilyPng)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
