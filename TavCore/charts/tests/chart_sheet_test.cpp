// A box sheet of a whole family file: every person and family of kennedy.ged becomes a node, measured with
// both layouters and drawn through a draw context in a grid into SVG, EMF and a bitmap; xmllint, inkscape and
// ImageMagick judge the files.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/SymbolFont.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IName.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace TavGraph {
namespace {

constexpr int kColumns = 12;
constexpr int kScaleDen = 4;

bool have_Tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The folder of the shared test files; TAV_TESTDATA_DIR names it when the build's own path is not there.
std::string testdata() {
    if (std::filesystem::is_directory(TAV_TESTDATA)) return TAV_TESTDATA;
    const char* other = std::getenv("TAV_TESTDATA_DIR");
    return other ? other : TAV_TESTDATA;
}

struct MemoryDC {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC() { DeleteDC(dc); }
};

class BoxSheet : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = testdata() + "/gedcom/kennedy.ged";
        if (!std::filesystem::exists(file)) {
            GTEST_SKIP() << "no " << file;
        }
        // The library adds the font from its own folder; the test program lies elsewhere.
        ASSERT_TRUE(add_SymbolFont(text::from_Utf8(TAV_BINARY_DIR "/bin")));
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(tree_.Get());
        ASSERT_EQ(core::read_GedcomFile(tree, text::from_Utf8(file).c_str(), nullptr), S_OK);
        for (core::CPerson* person : tree.persons())
            persons_.push_back(person->person_Face());
        for (core::CFamily* family : tree.families())
            families_.push_back(static_cast<IFamily*>(family));
        cfg_.fontFace = u"DejaVu Sans";
        cfg_.init_Canvas(&measure_, 1, 1);
    }

    // Every person and family as a node, measured with the layouter; laid out in a grid of cells.
    std::vector<std::unique_ptr<CChartNode>> measured_Nodes(int layouter) {
        cfg_.layouterIndex = layouter;
        personText_.clear();
        familyText_.clear();
        renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
        std::vector<std::unique_ptr<CChartNode>> nodes;
        for (IPerson* person : persons_)
            nodes.push_back(std::make_unique<CChartNode>(person));
        for (IFamily* family : families_)
            nodes.push_back(std::make_unique<CChartNode>(family));
        for (auto& node : nodes)
            node->measure(cfg_, renderer_, personText_, familyText_, &measure_);
        LONG cellWidth = 0;
        LONG cellHeight = 0;
        for (const auto& node : nodes) {
            cellWidth = std::max(cellWidth, node->layout_Rect().width);
            cellHeight = std::max(cellHeight, node->layout_Rect().height);
        }
        cell_ = {cellWidth + cfg_.fontSize, cellHeight + cfg_.fontSize};
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            CanvasRect& r = nodes[i]->layout_Rect();
            r.x = cfg_.fontSize + static_cast<LONG>(i % kColumns) * cell_.cx;
            r.y = cfg_.fontSize + static_cast<LONG>(i / kColumns) * cell_.cy;
            nodes[i]->update_Bounds();
            nodes[i]->apply_Scale(1, kScaleDen);
        }
        const LONG rows = static_cast<LONG>((nodes.size() + kColumns - 1) / kColumns);
        extent_ = CanvasRect{0, 0, (2 * cfg_.fontSize + kColumns * cell_.cx) / kScaleDen,
                             (2 * cfg_.fontSize + rows * cell_.cy) / kScaleDen};
        return nodes;
    }

    void draw_Sheet(ICanvas* canvas, const std::vector<std::unique_ptr<CChartNode>>& nodes) {
        cfg_.init_Canvas(canvas, 1, kScaleDen);
        cfg_.resolve_Tables();
        CDrawContext context({0, 0}, personText_.fonts_At(1, kScaleDen), familyText_.fonts_At(1, kScaleDen),
                             CSceneStyle{std::max(1, cfg_.lineWidth / kScaleDen), 0x0000FF});
        const CChartPass pass{&cfg_, &personText_, &familyText_, extent_, 1, kScaleDen};
        const CanvasRect all = extent_;
        canvas->FillRectColor(0xFFFFFF, &all);
        for (const auto& node : nodes) {
            node->attach_Entries(cfg_);
            node->draw(context, pass);
        }
        context.replay(canvas);
    }

    std::u16string full_Name(IPerson* person) {
        com::ComPtr<IName> name;
        const char16_t* text = nullptr;
        person->get_Name(&name);
        name->get_Text(&text);
        return text ? text : u"";
    }

    com::ComPtr<IFamilyTree> tree_;
    std::vector<IPerson*> persons_;
    std::vector<IFamily*> families_;
    CGraphCfg cfg_;
    CBoxRenderer renderer_{cfg_.features};
    CBoxText personText_;
    CBoxText familyText_;
    MemoryDC screen_;
    CDCCanvas measure_{screen_.dc, nullptr};
    SIZE cell_{0, 0};
    CanvasRect extent_{0, 0, 0, 0};
    tavtest::TempFolder folder_;
};

TEST_F(BoxSheet, BoxesHaveTheLayoutersSizes) {
    for (int layouter : {0, 1}) {
        const auto nodes = measured_Nodes(layouter);
        ASSERT_EQ(nodes.size(), persons_.size() + families_.size());
        for (const auto& node : nodes) {
            const CBoxRecord& box = node->box();
            // Without pictures both layouters give the text block and twice the margins.
            EXPECT_EQ(box.boxSize.width, box.textSize.width + 2 * cfg_.leftMargin);
            EXPECT_EQ(box.boxSize.height, box.textSize.height + 2 * cfg_.topMargin);
            EXPECT_GT(box.textSize.width, 0);
        }
    }
}

TEST_F(BoxSheet, GivenNameMarkersRender) {
    com::ComPtr<IName> name;
    persons_[0]->get_Name(&name);
    name->set_Part(0, u"A *B +C ?D");
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    cfg_.features.persons().selected = {2};
    renderer_.render_Person(personText_, &measure_, persons_[0]);
    const CBoxText::CLine& line = personText_.line(personText_.block(0).lines[0]);
    std::vector<std::pair<std::u16string, int>> runs;
    for (int r : line.runs) {
        const CBoxText::CRun& run = personText_.run(r);
        runs.emplace_back(personText_.text_Of(run),
                          personText_.fonts()[static_cast<std::size_t>(run.font)].style);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::u16string, int>>{
                        {u"A", 0}, {u" B", kStyleUnderline}, {u" (C)", kStyleItalic}, {u" D(?)", 0}}));
}

TEST_F(BoxSheet, SvgHoldsEveryNameAndTheSymbols) {
    const auto nodes = measured_Nodes(0);
    const std::string svg = folder_.path("sheet.svg");
    {
        com::ComPtr<CSvgCanvas> canvas = com::make_object<CSvgCanvas>(text::from_Utf8(svg).c_str(), extent_);
        draw_Sheet(canvas.Get(), nodes);
        canvas->finish_Document();
    }
    if (!have_Tool("xmllint")) {
        GTEST_SKIP() << "xmllint is missing";
    }
    ASSERT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0);
    const std::string texts = run("xmllint --xpath \"//*[local-name()='text']/text()\" " + svg);
    std::set<std::string> lines;
    for (std::size_t at = 0; at < texts.size();) {
        const std::size_t end = std::min(texts.find('\n', at), texts.size());
        lines.insert(texts.substr(at, end - at));
        at = end + 1;
    }
    for (IPerson* person : persons_) {
        const std::string name = text::to_Utf8(full_Name(person));
        if (!name.empty()) {
            EXPECT_TRUE(lines.count(name)) << name;
        }
    }
    const std::string symbols =
        run("xmllint --xpath \"count(//*[local-name()='text' and "
            "@font-family='TarvolinSymbols'])\" " +
            svg);
    EXPECT_GT(std::atoi(symbols.c_str()), 100);
}

TEST_F(BoxSheet, EmfRendersLikeTheBitmap) {
    const auto nodes = measured_Nodes(1);
    const LONG width = extent_.width;
    const LONG height = extent_.height;
    // The bitmap.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    MemoryDC memory;
    HBITMAP bitmap = CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory.dc, bitmap);
    {
        CDCCanvas canvas(memory.dc, nullptr);
        draw_Sheet(&canvas, nodes);
    }
    SelectObject(memory.dc, old);
    const std::string png = folder_.path("sheet.png");
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bits), CAIRO_FORMAT_RGB24, width, height, width * 4);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    DeleteObject(bitmap);
    // The metafile.
    const std::string emf = folder_.path("sheet.emf");
    {
        CMetaCanvas canvas(extent_, kEnhancedMetafile, text::from_Utf8(emf).c_str());
        draw_Sheet(&canvas, nodes);
    }
    ASSERT_TRUE(std::filesystem::file_size(emf) > 1000);
    if (!have_Tool("inkscape") || !have_Tool("compare")) {
        GTEST_SKIP() << "inkscape or ImageMagick is missing";
    }
    const std::string rendered = folder_.path("inkscape.png");
    run("inkscape --export-type=png --export-background=white --export-background-opacity=1 --export-width=" +
        std::to_string(width) + " --export-height=" + std::to_string(height) +
        " --export-filename=" + rendered + " " + emf);
    ASSERT_TRUE(std::filesystem::exists(rendered));
    run("convert " + rendered + " -background white -alpha remove -alpha off " + rendered);
    const std::string out = run("compare -metric AE -fuzz 35% " + png + " " + rendered + " null: 2>&1");
    const double share = std::atof(out.c_str()) / (static_cast<double>(width) * height);
    EXPECT_LT(share, 0.08) << "inkscape differs in " << share * 100 << "% of the pixels";
}

}  // namespace
}  // namespace TavGraph
