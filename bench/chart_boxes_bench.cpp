// The person boxes of a large family file: royal92.ged grown to 70 copies (210,000 persons) by the shared
// grow-gedcom tool; every person is rendered into the box text, measured on a bitmap surface and laid out by
// the box layouter. Goal: under 2 s on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/grown_gedcom.h"
#include "model/IFamilyTree.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

void BM_PersonBoxes(benchmark::State& state) {
    const std::string file = grown_File();
    if (file.empty()) {
        state.SkipWithError("grow-gedcom failed");
        return;
    }
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    core::CFamilyTree& data = *core::CFamilyTree::from_Unknown(tree.Get());
    if (FAILED(core::read_GedcomFile(data, text::from_Utf8(file).c_str(), nullptr))) {
        state.SkipWithError("the file was not read");
        return;
    }
    std::vector<IPerson*> persons;
    for (core::CPerson* person : data.persons())
        persons.push_back(person->person_Face());
    HDC dc = CreateCompatibleDC(nullptr);
    {
        TavGraph::CDCCanvas canvas(dc, nullptr);
        TavGraph::CGraphCfg cfg;
        cfg.init_Canvas(&canvas, 1, 1);
        for (auto _ : state) {
            TavGraph::CBoxText personText;
            TavGraph::CBoxText familyText;
            personText.reserve(persons.size());
            TavGraph::CBoxRenderer renderer(cfg.features);
            renderer.setup_Fonts(personText, familyText, cfg.fontFace, cfg.fontSize);
            LONG area = 0;
            for (IPerson* person : persons) {
                TavGraph::CChartNode node(person);
                node.measure(cfg, renderer, personText, familyText, &canvas);
                area += node.layout_Rect().width > 0 ? 1 : 0;
            }
            benchmark::DoNotOptimize(area);
        }
    }
    DeleteDC(dc);
    state.counters["persons"] = static_cast<double>(persons.size());
}

}  // namespace

BENCHMARK(BM_PersonBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
