// The second chart over royal92.ged grown 70 times (210,000 persons): the all-persons graph (type 6) built,
// measured and written as DOT (goal under 4 s and 1.5 GB); a relationship path across it from a new start,
// the path graph built once per layout (goal under 100 ms); and that path graph built.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavCore/charts/paths/CPathManager.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/charts/relationshipgraph/GraphDot.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IFamilyTree.h"
#include "platform/text/text.h"

// Reads the grown family file into one tree that the three benchmarks share, and has the chart
// make a context of type 6 from it. The DOT benchmark makes that context inside its timed loop, so
// graph building counts there. The two path benchmarks make it beforehand and hand it to a
// CPathManager, which gets its context before it is asked for a path.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Holds the opened tree twice: face owns the reference, while tree is a plain pointer to the
// object behind it and is usable only as long as face lives.
struct Opened {
    ComPtr<IFamilyTree> face;
    core::CFamilyTree* tree = nullptr;
    bool open(const std::string& path) {
        CreateFamilyTreeW(&face);
        tree = core::CFamilyTree::from_Unknown(face.Get());
        return SUCCEEDED(core::read_GedcomFile(*tree, text::from_Utf8(path).c_str(), nullptr));
    }
};

// The highest resident size the process has reached so far, in kB, or 0 when the status has no
// such line. The number starts after the six characters of the label, and stol skips the blanks
// and stops before the unit.
long peak_Kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The file is read on the first call only, and a failure is remembered too: tree is then null,
// which each benchmark tests before using it.
Opened& grown() {
    static Opened opened;
    static const bool read = opened.open(grown_File());
    if (!read) opened.tree = nullptr;
    return opened;
}

void BM_AllPersonsGraphAsDot(benchmark::State& state) {
    Opened& opened = grown();
    if (!opened.tree) {
        state.SkipWithError("the grown file was not read");
        return;
    }
    const std::u16string path =
        text::from_Utf8((std::filesystem::temp_directory_path() / "tav-graph2-bench.dot").string());
    // Taken with the tree already loaded. As the peak never falls, the difference shows only what
    // goes beyond the highest point reached up to here, reading included.
    const long before = peak_Kb();
    ComPtr<IGraphTree2> face;
    TavGraph::CGraphTree2::create(opened.face.Get(), &face);
    auto* chart = static_cast<TavGraph::CGraphTree2*>(face.Get());
    std::size_t nodes = 0, edges = 0;
    for (auto _ : state) {
        auto context = chart->make_Context(opened.face.Get(), 6);
        if (FAILED(TavGraph::write_GraphDot(context.get(), path.c_str()))) state.SkipWithError("no DOT file");
        nodes = context->graph().nodes().size();
        edges = context->graph().edges().size();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["edges"] = static_cast<double>(edges);
    state.counters["peak_MB_above_tree"] = static_cast<double>(peak_Kb() - before) / 1024;
    state.counters["peak_MB"] = static_cast<double>(peak_Kb()) / 1024;
}
BENCHMARK(BM_AllPersonsGraphAsDot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PathAcrossTheGrownGraph(benchmark::State& state) {
    Opened& opened = grown();
    if (!opened.tree) {
        state.SkipWithError("the grown file was not read");
        return;
    }
    ComPtr<IGraphTree2> face;
    TavGraph::CGraphTree2::create(opened.face.Get(), &face);
    auto context = static_cast<TavGraph::CGraphTree2*>(face.Get())->make_Context(opened.face.Get(), 6);
    // From the first person to the last one of the graph that a chain reaches, found once beforehand.
    const auto& persons = context->graph().persons();
    IPerson* first = persons.front();
    IPerson* last = nullptr;
    ComPtr<IPath> path;
    {
        // This search has a manager of its own, so that nothing it builds is carried into the
        // timed manager below. It goes backwards from the last person and stops at the first S_OK;
        // other success codes do not count as a chain.
        TavGraph::CPathManager paths;
        paths.set_Context(context.get());
        for (auto at = persons.rbegin(); at != persons.rend() && !last; ++at)
            if (paths.get_Path(&path, first, *at) == S_OK) last = *at;
    }
    LONG length = 0;
    TavGraph::CPathManager paths;
    paths.set_Context(context.get());
    // The path graph is built once a layout; each run starts from another end, so the tree is new.
    paths.get_Path(&path, last, first);
    bool forward = true;
    for (auto _ : state) {
        paths.get_Path(&path, forward ? first : last, forward ? last : first);
        forward = !forward;
        ComPtr<IPathNodeList> nodes;
        if (path) path->get_Nodes(&nodes);
        // Without a path or a node list, length keeps the value of the run before.
        if (nodes) nodes->get_Count(&length);
        benchmark::DoNotOptimize(length);
    }
    state.counters["path_nodes"] = static_cast<double>(length);
    state.counters["trees"] = paths.tree_Builds();
}
void BM_PathGraphOfTheGrownGraph(benchmark::State& state) {
    Opened& opened = grown();
    if (!opened.tree) {
        state.SkipWithError("the grown file was not read");
        return;
    }
    ComPtr<IGraphTree2> face;
    TavGraph::CGraphTree2::create(opened.face.Get(), &face);
    auto context = static_cast<TavGraph::CGraphTree2*>(face.Get())->make_Context(opened.face.Get(), 6);
    IPerson* first = context->graph().persons().front();
    for (auto _ : state) {
        // A new manager in each run has no path graph to reuse, so building it falls into the
        // timed part. Start and end are the same person, so there is no long chain to follow.
        TavGraph::CPathManager paths;
        paths.set_Context(context.get());
        ComPtr<IPath> path;
        paths.get_Path(&path, first, first);
        benchmark::DoNotOptimize(path.Get());
    }
}
BENCHMARK(BM_PathGraphOfTheGrownGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathAcrossTheGrownGraph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
