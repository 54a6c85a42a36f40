// A chart-sized drawing on the PostScript surfaces: 2,200 framed, shadowed boxes with two lines of names
// each and elbow connectors between them, written as EPS (goal: under 150 ms) and rendered by Ghostscript
// into a 4096-pixel picture (goal: under 1.5 s), once held in memory and once written as PNG (the image
// library's PNG writer compresses at level 9, which takes most of that run). And the real thing: the
// descendants of royal92's person 2018 as EPS (goal: under 150 ms) and as an anti-aliased 4096-pixel PNG
// through the band renderer (goal: 1.5 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Pixelon/pixels/IImage.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/DrawingOutput.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"

// Times two kinds of drawing on their way to EPS and to pictures: a computed grid of boxes and a
// family chart read from a GEDCOM file. One benchmark times draw_Boxes together with the writing
// of its EPS, while the two Ghostscript benchmarks write the EPS once beforehand and time only its
// rendering. Royal92Line reads the file and builds the chart ahead of the timed loops, which then
// cover only the output of a finished chart. The benchmarks work on temporary files with names of
// their own and remove them at the end.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// 2200 boxes in 55 columns fill exactly 40 rows.
constexpr int kBoxes = 2200;
constexpr int kColumns = 55;

// The pair of given and family name repeats after 30 boxes, so the number at the end is what keeps
// each text different. Box 7 takes given[1] and family[1] and becomes "Élisabeth", then "Bourbon
// 7" on the second line.
std::u16string box_Name(int i) {
    static const char16_t* given[] = {u"Ludwig",   u"Élisabeth", u"Wilhelmine",
                                      u"Frédéric", u"Sophie",    u"Ærøskøbing"};
    static const char16_t* family[] = {u"von Hessen", u"Bourbon", u"Łęczycka", u"Oldenburg", u"Württemberg"};
    return std::u16string(given[i % 6]) + u"\n" + family[(i / 6) % 5] + u" " + text::widen(std::to_string(i));
}

void draw_Boxes(TavGraph::CPsCanvas& c) {
    c.SetShadowOffset(6);
    c.SelectPen(c.FindPen(2, RGB(0, 0, 96), 0));
    c.SelectBrush(c.FindBrush(RGB(255, 250, 220)));
    c.SelectFont(c.FindFont(u"DejaVu Sans", 14, 0, 0, 0));
    for (int i = 0; i < kBoxes; ++i) {
        // A cell is 180 by 120 and its box 160 by 60, which leaves 20 between neighbours and 60
        // between rows for the connectors. Box 57 is in column 2 of row 1, so its cell starts at
        // 360, 120.
        const LONG x = (i % kColumns) * 180, y = (i / kColumns) * 120;
        const CanvasRect box{x + 10, y + 10, 160, 60};
        c.DrawRectangle(&box);
        const std::u16string name = box_Name(i);
        c.DrawText(name.c_str(), static_cast<int>(name.size()), &box);
        // The first row has no row above to connect to. From the middle of the box's top edge the
        // connector goes up to y - 50, the bottom edge of the row above; i % 3 turns it one column
        // right (0), straight up (1) or one column left (2). Box 57 goes from 450, 130 to 630, 70,
        // the middle of column 3.
        if (i >= kColumns) {
            const POINT a{x + 90, y + 10}, b{x + 90 - 180 * ((i % 3) - 1), y - 50};
            c.DrawElbowV(&a, &b);
        }
    }
}

// 9900 by 4920. The row added to the 40 keeps the last row's shadows inside, and would also take
// in a last row that is only partly filled.
const CanvasRect kExtent{0, 0, kColumns * 180, (kBoxes / kColumns + 1) * 120};

void BM_BoxesAsEps(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ps_output_bench.eps";
    const std::u16string wide = text::widen(path.string());
    for (auto _ : state) {
        TavGraph::CEpsCanvas eps(wide.c_str(), kExtent, 3250);
        draw_Boxes(eps);
        if (!eps.finish()) state.SkipWithError("the EPS was not written");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BoxesAsEps)->Unit(benchmark::kMillisecond);

void BM_BoxesAsPicture(benchmark::State& state) {
    const std::filesystem::path eps = std::filesystem::temp_directory_path() / "ps_output_bench_render.eps";
    // The block ends the canvas's life before Ghostscript reads the file.
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "ps_output_bench.png";
    {
        TavGraph::CEpsCanvas canvas(text::widen(eps.string()).c_str(), kExtent, 3250);
        draw_Boxes(canvas);
        canvas.finish();
    }
    for (auto _ : state)
        if (!TavGraph::render_EpsToFile(text::widen(png.string()), text::widen(eps.string()), 4096, 0))
            state.SkipWithError("Ghostscript did not render");
    std::filesystem::remove(eps);
    std::filesystem::remove(png);
}
BENCHMARK(BM_BoxesAsPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the last page's picture, as a caller drawing into memory does.
class CKeepPage final : public com::ComObject<IPageImageTarget> {
public:
    // The page replaces the one kept before; a null image clears it and is reported as an error.
    HRESULT put_Image(IImage* image) override {
        page_ = image;
        return image ? S_OK : E_POINTER;
    }

private:
    com::ComPtr<IImage> page_;
};

void BM_BoxesDrawnByGhostscript(benchmark::State& state) {
    const std::filesystem::path eps = std::filesystem::temp_directory_path() / "ps_output_bench_memory.eps";
    {
        TavGraph::CEpsCanvas canvas(text::widen(eps.string()).c_str(), kExtent, 3250);
        draw_Boxes(canvas);
        canvas.finish();
    }
    for (auto _ : state) {
        // A new target for each run, so no picture is carried over from the run before.
        com::ComPtr<CKeepPage> page = com::make_object<CKeepPage>();
        if (!TavGraph::render_EpsToTarget(text::widen(eps.string()), 4096, 0, page.Get()))
            state.SkipWithError("Ghostscript did not render");
    }
    std::filesystem::remove(eps);
}
BENCHMARK(BM_BoxesDrawnByGhostscript)->Unit(benchmark::kMillisecond)->Iterations(3);

// Royal92's descendant chart of person 2018, laid out once.
struct Royal92Line {
    // Declared before the chart, so that the chart, which is built on this tree, is destroyed
    // first.
    com::ComPtr<IFamilyTree> face;
    std::unique_ptr<TavGraph::CGraphTree> chart;
    int boxes = 0;
    bool open() {
        if (CreateFamilyTreeW(&face) != S_OK) return false;
        core::CFamilyTree* tree = core::CFamilyTree::from_Unknown(face.Get());
        const std::string path = std::string(TAV_TESTDATA) + "/gedcom/royal92.ged";
        if (FAILED(core::read_GedcomFile(*tree, text::from_Utf8(path).c_str(), nullptr))) return false;
        chart = std::make_unique<TavGraph::CGraphTree>(face.Get());
        // Set before create_Chart, so that the chart is built with this font.
        chart->config().fontFace = u"DejaVu Sans";
        if (chart->create_Chart(tree->find_PersonById(2018), TavGraph::kDescendantChart) != S_OK)
            return false;
        // Adds to the count, so open() is meant to be called once on an object.
        chart->root()->for_Each([this](TavGraph::CGraphNode&) { ++boxes; });
        return true;
    }
};

void BM_Royal92LineAsEps(benchmark::State& state) {
    Royal92Line line;
    if (!line.open()) return state.SkipWithError("royal92.ged was not read");
    SIZE drawn{};
    line.chart->get_ScaledSize(&drawn);
    // The same extent serves as the page's size and as the area the chart is asked to draw.
    const CanvasRect extent{0, 0, drawn.cx, drawn.cy};
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ps_output_royal92.eps";
    const std::u16string wide = text::widen(path.string());
    for (auto _ : state)
        if (!TavGraph::write_DrawingEps(wide.c_str(), extent, 3250, nullptr,
                                        [&](ICanvas& c) { return line.chart->draw(&c, extent); }))
            state.SkipWithError("the EPS was not written");
    state.counters["boxes"] = line.boxes;
    std::filesystem::remove(path);
}
BENCHMARK(BM_Royal92LineAsEps)->Unit(benchmark::kMillisecond);

void BM_Royal92LineAsPng(benchmark::State& state) {
    Royal92Line line;
    if (!line.open()) return state.SkipWithError("royal92.ged was not read");
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ps_output_royal92.png";
    const std::u16string wide = text::widen(path.string());
    for (auto _ : state)
        if (!TavGraph::export_Bitmap(*line.chart, wide.c_str(), 4096, 0, true, false, nullptr))
            state.SkipWithError("the PNG was not written");
    state.counters["boxes"] = line.boxes;
    std::filesystem::remove(path);
}
BENCHMARK(BM_Royal92LineAsPng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
