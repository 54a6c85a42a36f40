// A box sheet of a whole family file: every person and family of kennedy.ged becomes a node, measured with
// both layouters and drawn through a draw context in a grid into SVG, EMF and a bitmap; xmllint, inkscape and
// ImageMagick judge the files.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/config/ConfigTexts.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/FontLookup.h"
#include "TavCore/charts/draw/SymbolFont.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachment.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

// Loads a genealogy file into a fresh family tree for each test and checks how persons and
// families become text, boxes and drawings. The path is the same throughout: the renderer gets its
// fonts, persons and families are rendered or measured into two separate text stores, the nodes
// are placed and scaled, and a draw context collects the scene before it is replayed onto a
// canvas. Nodes refer to their text by block number, so they stay usable just as long as the
// stores they were measured into are not cleared. The smaller tests replay onto canvases that note
// the calls, while the two sheet tests write files and hand them to outside tools.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace TavGraph {
namespace {

// The grid has twelve boxes in a row and is drawn at a quarter of the measured size; placing and
// measuring work in full-size units.
constexpr int kColumns = 12;
constexpr int kScaleDen = 4;

using tavtest::has_Tool;

// Standard error is dropped, so the callers that parse the result see just what the tool printed
// as its output. The exit status is not returned; where it matters, the test calls run_System or
// checks that the output file exists.
std::string run(const std::string& command) {
    return tavtest::run_Shell(command + " 2>/dev/null");
}

// The folder of the shared test files; TAV_TESTDATA_DIR names it when the build's own path is not there.
std::string testdata() {
    if (std::filesystem::is_directory(TAV_TESTDATA)) return TAV_TESTDATA;
    const char* other = std::getenv("TAV_TESTDATA_DIR");
    // With the variable unset the built-in path is returned although it is no folder, so the file
    // check in SetUp fails and the skip message names the path that was tried.
    return other ? other : TAV_TESTDATA;
}

// Owns its device context from construction to destruction. It must not be copied, since both
// copies would delete the same handle.
struct MemoryDC {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC() { DeleteDC(dc); }
};

// The common ground of the sheet tests. googletest builds a new fixture for each test, so a test
// may rename persons, change features or switch the composer without putting anything back. The
// order of the fields matters: the configuration comes before the renderer built from its
// features, and the memory context before the canvas that measures on it.
class BoxSheet : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can rely on
    // a loaded tree, the symbol font and a measuring canvas. Some of them use persons_[0] or
    // families_[0] without checking that the lists hold anything.
    void SetUp() override {
        const std::string file = testdata() + "/gedcom/kennedy.ged";
        if (!std::filesystem::exists(file)) {
            GTEST_SKIP() << "no " << file;
        }
        // The library adds the font from its own folder; the test program lies elsewhere.
        ASSERT_TRUE(add_SymbolFont(text::from_Utf8(TAV_BINARY_DIR "/bin")));
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        // The GEDCOM reader fills the core class, not the interface, so the object behind tree_ is
        // fetched first. The lists below also come from this class.
        core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(tree_.Get());
        ASSERT_EQ(core::read_GedcomFile(tree, text::from_Utf8(file).c_str(), nullptr), S_OK);
        for (core::CPerson* person : tree.persons())
            persons_.push_back(person->person_Face());
        for (core::CFamily* family : tree.families())
            families_.push_back(static_cast<IFamily*>(family));
        cfg_.fontFace = u"DejaVu Sans";
        // Measuring runs at scale 1/1. The drawing tests call init_Canvas again with their own
        // canvas and scale, after the sizes are known.
        cfg_.init_Canvas(&measure_, 1, 1);
    }

    // Every person and family as a node, measured with the layouter; laid out in a grid of cells.
    std::vector<std::unique_ptr<CChartNode>> measured_Nodes(int layouter) {
        // The layouter is chosen before anything is measured, because measure takes it from the
        // configuration.
        cfg_.layouterIndex = layouter;
        // Emptying both stores lets a test call this twice, as the size test does for layouters 0
        // and 1. Nodes from the earlier call then hold block numbers that no longer fit. The fonts
        // are set up again after the clearing, before any text is rendered.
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
        // One cell size serves the whole grid: the widest and the tallest box, which may be
        // different nodes, plus a gap of one font size. So no box can reach into its neighbour's
        // cell.
        LONG cellWidth = 0;
        LONG cellHeight = 0;
        for (const auto& node : nodes) {
            cellWidth = std::max(cellWidth, node->layout_Rect().width);
            cellHeight = std::max(cellHeight, node->layout_Rect().height);
        }
        cell_ = {cellWidth + cfg_.fontSize, cellHeight + cfg_.fontSize};
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            CanvasRect& r = nodes[i]->layout_Rect();
            // Node 25, for example, has 25 % 12 = 1 and 25 / 12 = 2, so it stands in the second
            // column of the third row, one font size in from the sheet's edge.
            r.x = cfg_.fontSize + static_cast<LONG>(i % kColumns) * cell_.cx;
            r.y = cfg_.fontSize + static_cast<LONG>(i / kColumns) * cell_.cy;
            // Bounds and scaled rectangles derive from the layout rectangle, so both calls must
            // follow the placing. The scale has to be the one draw_Sheet uses, or boxes and fonts
            // would not fit together.
            nodes[i]->update_Bounds();
            nodes[i]->apply_Scale(1, kScaleDen);
        }
        // Rounds up so that a partly filled last row counts: 25 nodes give (25 + 11) / 12 = 3
        // rows, 24 nodes give 35 / 12 = 2.
        const LONG rows = static_cast<LONG>((nodes.size() + kColumns - 1) / kColumns);
        // The extent is in drawn units, hence the division by the scale. Twice the font size
        // covers the margin on both sides of the cells. The canvases and the bitmap take their
        // size from this rectangle.
        extent_ = CanvasRect{0, 0, (2 * cfg_.fontSize + kColumns * cell_.cx) / kScaleDen,
                             (2 * cfg_.fontSize + rows * cell_.cy) / kScaleDen};
        return nodes;
    }

    // Draws the nodes of the latest measured_Nodes call; the text stores, the fonts and extent_
    // must still be those of that call. Tables are resolved after the canvas is set and before
    // nodes attach their entries.
    void draw_Sheet(ICanvas* canvas, const std::vector<std::unique_ptr<CChartNode>>& nodes) {
        cfg_.init_Canvas(canvas, 1, kScaleDen);
        cfg_.resolve_Tables();
        // Persons and families have separate font tables, both taken at the drawing scale. The
        // line width is held at one or more, since a width of 3 would become 3 / 4 = 0 in whole
        // numbers.
        CDrawContext context({0, 0}, personText_.fonts_At(1, kScaleDen), familyText_.fonts_At(1, kScaleDen),
                             CSceneStyle{std::max(1, cfg_.lineWidth / kScaleDen), 0x0000FF});
        const CChartPass pass{&cfg_, &personText_, &familyText_, extent_, 1, kScaleDen};
        const CanvasRect all = extent_;
        // The white ground goes straight to the canvas before the replay, so it lies under the
        // boxes. A new bitmap is black, and without this fill it could not be compared with a file
        // rendered on white.
        canvas->FillRectColor(0xFFFFFF, &all);
        for (const auto& node : nodes) {
            node->attach_Entries(cfg_);
            node->draw(context, pass);
        }
        // The nodes have only filled the context so far; the replay puts the collected scene on
        // the canvas, so it has to come after the last node.
        context.replay(canvas);
    }

    // Returns a copy, because the text pointer belongs to the name object, which is released on
    // return. A name without text gives an empty string.
    std::u16string full_Name(IPerson* person) {
        com::ComPtr<IName> name;
        const char16_t* text = nullptr;
        person->get_Name(&name);
        name->get_Text(&text);
        return text ? text : u"";
    }

    com::ComPtr<IFamilyTree> tree_;
    // Plain pointers that the fixture neither counts nor releases; tree_ is declared before them
    // and keeps the tree they come from.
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
            // The two equations above would also hold for a box without text, so the width is
            // checked to be real.
            EXPECT_GT(box.textSize.width, 0);
        }
    }
}

TEST_F(BoxSheet, GivenNameMarkersRender) {
    com::ComPtr<IName> name;
    persons_[0]->get_Name(&name);
    // Part 0 holds the given names. The star underlines the name after it, the plus sets it in
    // italics and parentheses, and the question mark becomes a trailing (?). The markers
    // themselves do not show.
    name->set_Part(0, u"A *B +C ?D");
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    cfg_.features.persons().selected = {2};
    renderer_.render_Person(personText_, &measure_, persons_[0]);
    const CBoxText::CLine& line = personText_.line(personText_.block(0).lines[0]);
    std::vector<std::pair<std::u16string, int>> runs;
    // A run names its font by index into the store's font table, and the style is read from there.
    // The space between two names belongs to the run that follows it, which is why the expected
    // texts start with a blank.
    for (int r : line.runs) {
        const CBoxText::CRun& run = personText_.run(r);
        runs.emplace_back(personText_.text_Of(run),
                          personText_.fonts()[static_cast<std::size_t>(run.font)].style);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::u16string, int>>{
                        {u"A", 0}, {u" B", kStyleUnderline}, {u" (C)", kStyleItalic}, {u" D(?)", 0}}));
}

// The text of each line of a block, runs joined.
std::vector<std::u16string> line_Texts(const CBoxText& text, int block) {
    // Gives one entry for each line, also for a line without runs, which becomes an empty string.
    // The tests can therefore tell an empty line from one that was left out.
    std::vector<std::u16string> lines;
    for (int l : text.block(block).lines) {
        std::u16string line;
        for (int r : text.line(l).runs)
            line += text.text_Of(text.run(r));
        lines.push_back(line);
    }
    return lines;
}

// Given names as the name features show them: separators, the "!" prefix, the call name alone (feature 19)
// and the given names before the surname (20); runs as (text, style).
TEST_F(BoxSheet, GivenNameFeaturesRender) {
    using Runs = std::vector<std::pair<std::u16string, int>>;
    // The surname's style is read from feature 20 itself, so the expectation follows the default
    // settings.
    const int surnameStyle = cfg_.features.style(20).bits;
    const struct {
        const char16_t* names;
        int feature;
        Runs runs;
    } cases[] = {
        {u"Anna,Maria;Luise", 2, {{u"Anna Maria Luise", 0}}},
        {u"Hans !Peter", 2, {{u"Hans gen. Peter", 0}}},
        {u"Anna *Maria Luise", 19, {{u"Maria", 0}}},
        {u"Anna Maria", 19, {{u"Anna", 0}}},
        {u"", 19, {}},
        {u"Anna *Maria", 20, {{u"Anna", 0}, {u" Maria", kStyleUnderline}, {u" Kennedy", surnameStyle}}},
    };
    com::ComPtr<IName> name;
    persons_[0]->get_Name(&name);
    // Fixes the surname, part 2, so that the case with feature 20 does not depend on who comes
    // first in the file.
    name->set_Part(2, u"Kennedy");
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    for (const auto& c : cases) {
        name->set_Part(0, c.names);
        cfg_.features.persons().selected = {c.feature};
        renderer_.render_Person(personText_, &measure_, persons_[0]);
        // Each render adds a block to the same store, so the case just rendered is the last one.
        // The line exists even for empty given names; it simply has no runs, which is what that
        // case expects.
        const CBoxText::CLine& line =
            personText_.line(personText_.block(personText_.block_Count() - 1).lines[0]);
        Runs runs;
        for (int r : line.runs) {
            const CBoxText::CRun& run = personText_.run(r);
            runs.emplace_back(personText_.text_Of(run),
                              personText_.fonts()[static_cast<std::size_t>(run.font)].style);
        }
        EXPECT_EQ(runs, c.runs) << text::to_Utf8(c.names) << " " << c.feature;
    }
}

// Boxes measured one after another each show their own person's names.
TEST_F(BoxSheet, EachBoxShowsItsOwnNames) {
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    cfg_.features.persons().selected = {4, 3};
    for (IPerson* person : persons_)
        renderer_.render_Person(personText_, &measure_, person);
    // One block for each person in the order of rendering, so block i can be compared with person
    // i below.
    ASSERT_EQ(personText_.block_Count(), static_cast<int>(persons_.size()));
    for (std::size_t i = 0; i < persons_.size(); ++i) {
        com::ComPtr<IName> name;
        const char16_t* nickname = nullptr;
        persons_[i]->get_Name(&name);
        name->get_Part(1, &nickname);
        const std::u16string full = full_Name(persons_[i]);
        // Features 4 and 3 give the full name and the nickname, in the order they were selected. A
        // missing nickname still takes a line, so it is expected as an empty string.
        const std::u16string lines[] = {full, nickname ? nickname : u""};
        std::vector<std::u16string> expected;
        for (const std::u16string& line : lines)
            expected.push_back(line);
        EXPECT_EQ(line_Texts(personText_, static_cast<int>(i)), expected) << i;
    }
}

TEST_F(BoxSheet, FreeTextsAndCategoryRender) {
    IPerson* person = persons_[0];
    core::CPerson* own = core::CPerson::from_Face(person);
    person->put_Place(u"Boston");
    person->put_Occupation(u"Senator");
    // The third text is set through the core class, together with its feature catalog, while the
    // other values go through the person interface.
    own->set_ExtraFeature(u"Dritter Text", own->feature_Catalog());
    person->put_Religion(3);
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    cfg_.features.persons().selected = {10, 6, 11, 12};
    ASSERT_TRUE(renderer_.render_Person(personText_, &measure_, person));
    EXPECT_EQ(line_Texts(personText_, 0),
              (std::vector<std::u16string>{u"Boston", u"Senator", u"Dritter Text", name_Text(5, 3)}));
    // A category outside the labels draws nothing.
    person->put_Religion(99);
    // With this switch on, a feature without text takes no line at all. Of the features 12 and 10
    // only the place is left, as the single line of block 1.
    cfg_.features.persons().suppressLines = true;
    cfg_.features.persons().selected = {12, 10};
    ASSERT_TRUE(renderer_.render_Person(personText_, &measure_, person));
    EXPECT_EQ(line_Texts(personText_, 1), (std::vector<std::u16string>{u"Boston"}));
}

// Event lines: symbol, date and place; a place longer than any short buffer comes out whole, and the
// date-only features leave the place out.
TEST_F(BoxSheet, EventLinesRender) {
    IPerson* person = persons_[0];
    com::ComPtr<IEvent> birth;
    ASSERT_EQ(person->get_Event(u"BIRT", &birth), S_OK);
    ASSERT_EQ(birth->parse_Date(u"1 JAN 1900"), S_OK);
    com::ComPtr<IDate> date;
    const char16_t* dateText = nullptr;
    ASSERT_EQ(birth->get_Date(&date), S_OK);
    ASSERT_EQ(date->get_Text(&dateText), S_OK);
    // The date text is taken from the model, so the test checks how the line is put together and
    // not how a date is spelled.
    const std::u16string day = dateText;
    // The place is 13 + 300 = 313 characters long, and feature 7 must bring it out uncut.
    const std::u16string longPlace = u"Hyannis Port " + std::u16string(300, u'x');
    const struct {
        std::u16string place;
        int feature;
        std::u16string line;
    } cases[] = {
        {u"Boston", 7, u"g " + day + u" in Boston"},
        {longPlace, 7, u"g " + day + u" in " + longPlace},
        {longPlace, 21, u"g " + day},
    };
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    for (const auto& c : cases) {
        ASSERT_EQ(birth->set_Place(c.place.c_str()), S_OK);
        cfg_.features.persons().selected = {c.feature};
        renderer_.render_Person(personText_, &measure_, person);
        EXPECT_EQ(line_Texts(personText_, personText_.block_Count() - 1), std::vector<std::u16string>{c.line})
            << c.feature << " " << c.place.size();
    }
}

TEST_F(BoxSheet, SymbolsComeOutAsTallAsTheText) {
    const CFontRecord text = lookup_Font({cfg_.fontFace, 64, 0, 0});
    const CFontRecord symbols = lookup_Font({kSymbolFontFace, 64, 0, 0});
    ASSERT_TRUE(text.found);
    ASSERT_TRUE(symbols.found);
    // A lookup for a face that does not exist must report it as not found, even though GDI would
    // quietly select a substitute.
    EXPECT_FALSE(lookup_Font({u"No Such Face At All", 64, 0, 0}).found);
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    cfg_.features.persons().selected = {7};
    for (IPerson* person : persons_) {
        com::ComPtr<IEvent> birth;
        if (FAILED(person->get_Event(u"BIRT", &birth)) || !birth) continue;
        // Clearing before each person makes his text block 0 again. The fonts have to be set up
        // anew after that.
        personText_.clear();
        renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
        renderer_.render_Person(personText_, &measure_, person);
        const CBoxText::CLine& line = personText_.line(personText_.block(0).lines[0]);
        // The symbol and the text after it are separate runs; a line with fewer than two has
        // nothing to compare. The first person with both decides the test, and running out of
        // persons fails it.
        if (line.runs.size() < 2) continue;
        const LONG symbolHeight = personText_.run(line.runs[0]).rect.height;
        const LONG textHeight = personText_.run(line.runs[1]).rect.height;
        EXPECT_NEAR(symbolHeight, textHeight, 2);
        return;
    }
    FAIL() << "no person with a birth line";
}

TEST(ChartFonts, RequestsAndMatchedHeights) {
    // Sizes compare by magnitude; the face is cut to its field.
    const LOGFONTW a = font_Request({u"Arial", 12, kStyleBold | kStyleUnderline, 0});
    const LOGFONTW b = font_Request({u"Arial", -12, kStyleBold | kStyleUnderline, 0});
    // The records are compared byte by byte, so font_Request must also fill the unused rest of the
    // face name the same way each time. The height comes out negative for 12 and -12 alike, which
    // GDI reads as character height.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.lfHeight, -12);
    EXPECT_EQ(a.lfWeight, FW_BOLD);
    EXPECT_EQ(a.lfUnderline, 1);
    EXPECT_EQ(a.lfItalic, 0);
    // The face field of LOGFONTW holds 32 characters including the closing zero, so 31 of the 40
    // remain.
    const LOGFONTW longFace = font_Request({std::u16string(40, u'x'), 10, 0, 0});
    EXPECT_EQ(std::u16string(longFace.lfFaceName), std::u16string(31, u'x'));

    CFontRecord tall;
    tall.found = true;
    tall.metrics.tmHeight = 20;
    CFontRecord small = tall;
    small.metrics.tmHeight = 10;
    CFontRecord broken = tall;
    broken.metrics.tmHeight = 0;
    const CFontRecord none;
    struct Case {
        const CFontRecord* text;
        const CFontRecord* symbol;
        int expected;
    } cases[] = {{&tall, &small, 128}, {&small, &tall, 32}, {&none, &small, 64}, {&tall, &broken, 64}};
    // The symbol size is corrected by the ratio of the two heights: 64 * 20 / 10 = 128 and 64 * 10
    // / 20 = 32. With a default record for the text, or a symbol height of zero that cannot be
    // divided by, the size stays 64.
    for (const Case& c : cases)
        EXPECT_EQ(matched_Height(64, *c.text, *c.symbol), c.expected);
}

// Records the pictures, filled rectangles and highlights a replay draws.
class RecordingCanvas : public testing::CountingCanvas {
public:
    bool DrawPicture(IUnknown* object, const CanvasRect* rect) override {
        pictures.push_back(*rect);
        return testing::CountingCanvas::DrawPicture(object, rect);
    }
    void FillRectColor(COLORREF color, const CanvasRect* rect) override {
        filled.emplace_back(color, *rect);
        testing::CountingCanvas::FillRectColor(color, rect);
    }
    // Highlights are just noted and not passed on to the base class, unlike pictures and fills.
    void DrawHighlight(const CanvasRect* rect) override { highlights.push_back(*rect); }
    std::vector<CanvasRect> pictures;
    std::vector<std::pair<COLORREF, CanvasRect>> filled;
    std::vector<CanvasRect> highlights;
};

using Corners = std::array<LONG, 4>;

// Holds position and size, not corner points. An array can be compared and is printed by
// googletest when a check fails.
Corners corners(const CanvasRect& r) {
    return {r.x, r.y, r.width, r.height};
}

std::vector<Corners> corners(const std::vector<CanvasRect>& rects) {
    std::vector<Corners> all;
    for (const CanvasRect& r : rects)
        all.push_back(corners(r));
    return all;
}

TEST_F(BoxSheet, PicturesAttachedBoxesSelectionAndSearch) {
    // A husband with a picture, his family with its attached box, and the husband once more below it.
    IFamily* family = nullptr;
    IPerson* husband = nullptr;
    // Takes the first family whose first partner is known; the second may be missing.
    for (IFamily* candidate : families_) {
        com::ComPtr<IPerson> first, second;
        candidate->get_Partners(&first, &second);
        if (first) {
            family = candidate;
            husband = first.Get();
            break;
        }
    }
    ASSERT_NE(family, nullptr);
    const std::string png = folder_.path("face.png");
    {
        // The picture is twice as high as wide, which lets the test see below that its proportions
        // survive the layout.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 60);
        ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    com::ComPtr<IImageManager> images;
    ASSERT_EQ(husband->get_Images(&images), S_OK);
    com::ComPtr<IAttachment> added;
    ASSERT_EQ(images->add_Image(text::from_Utf8(png).c_str(), &added), S_OK);

    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    auto root = std::make_unique<CChartNode>(husband);
    auto& familyNode = root->add_Child(std::make_unique<CChartNode>(family));
    // Has to come before measure, which renders the attached text and sets the flag checked below.
    familyNode.set_Attached(family);
    auto& again = familyNode.add_Child(std::make_unique<CChartNode>(husband));
    for (CChartNode* node : {root.get(), &familyNode, &again})
        node->measure(cfg_, renderer_, personText_, familyText_, &measure_);

    // The picture widens the box by its width and a margin; without photos it is gone.
    EXPECT_TRUE(root->measure_Flags() & CChartNode::kHasPicture);
    // Three margins: one on each outer side and one between the picture and the text.
    EXPECT_EQ(root->box().boxSize.width,
              root->box().textSize.width + root->box().pictureSize.width + 3 * cfg_.leftMargin);
    EXPECT_EQ(root->box().pictureSize.width * 2, root->box().pictureSize.height);
    // The family's text again, in an attached box of the layouter's placing.
    ASSERT_TRUE(familyNode.measure_Flags() & CChartNode::kHasAttached);
    // The attached box has a block of its own with the same lines, so it can be laid out apart
    // from the box's own text.
    EXPECT_NE(familyNode.attached_Block(), familyNode.text_Block());
    EXPECT_EQ(line_Texts(familyText_, familyNode.attached_Block()),
              line_Texts(familyText_, familyNode.text_Block()));
    EXPECT_GT(familyNode.box().attachedSize.height, 0);

    root->layout_Rect().x = 100;
    familyNode.layout_Rect().y = 2000;
    again.layout_Rect().y = 4000;
    // Called on the root alone, after all three nodes are placed. Drawing starts at the root as
    // well and reaches the children, as the second husband's picture shows; attach_Entries, in
    // contrast, is called for each node.
    root->update_Bounds();
    root->apply_Scale(1, 1);

    // Search by the person's identifier: the first in node order, or every one.
    LONG id = 0;
    husband->get_Id(&id);
    EXPECT_EQ(root->node_Of(id), root.get());
    std::vector<const CChartNode*> all;
    root->nodes_Of(id, all);
    EXPECT_EQ(all, (std::vector<const CChartNode*>{root.get(), &again}));
    EXPECT_EQ(root->node_Of(-77), nullptr);

    RecordingCanvas canvas;
    cfg_.init_Canvas(&canvas, 1, 1);
    cfg_.resolve_Tables();
    root->attach_Entries(cfg_);
    familyNode.attach_Entries(cfg_);
    again.attach_Entries(cfg_);
    CDrawContext context({0, 0}, personText_.fonts_At(1, 1), familyText_.fonts_At(1, 1), CSceneStyle{1, 0});
    CChartPass pass{&cfg_, &personText_, &familyText_, root->subtree_Bounds(), 1, 1};
    // With an offset of 9 the shadow is expected 6 units right of and below the picture at the
    // same size: a picture at 110, 20 has its shadow at 116, 26.
    pass.shadowOffset = 9;
    root->draw(context, pass);
    context.replay(&canvas);
    const CanvasRect picture = root->picture_Rect(1, 1);
    EXPECT_EQ(corners(canvas.pictures),
              (std::vector<Corners>{corners(picture), corners(again.picture_Rect(1, 1))}));
    const CanvasRect shadow{picture.x + 6, picture.y + 6, picture.width, picture.height};
    EXPECT_NE(std::find_if(canvas.filled.begin(), canvas.filled.end(),
                           [&](const auto& f) { return corners(f.second) == corners(shadow); }),
              canvas.filled.end());
    // The family's lines are drawn twice: in its box and in the attached box.
    const CBoxText::CLine& line = familyText_.line(familyText_.block(familyNode.text_Block()).lines[0]);
    ASSERT_FALSE(line.runs.empty());
    const std::u16string lastRun(familyText_.text_Of(familyText_.run(line.runs[line.runs.size() - 1])));
    EXPECT_EQ(std::count(canvas.texts.begin(), canvas.texts.end(), lastRun), 2);

    // The selection is drawn directly on the canvas, without the context. It marks the root's box
    // alone, two units out on each side: a box at 100 with a width of 80 is highlighted from 98
    // with a width of 84.
    root->draw_Selection(&canvas);
    const CanvasRect box = root->drawn_Rect();
    EXPECT_EQ(corners(canvas.highlights),
              (std::vector<Corners>{{box.x - 2, box.y - 2, box.width + 4, box.height + 4}}));

    cfg_.photos = false;
    // Measuring the same node again must take back the picture flag and the picture that the first
    // measuring left.
    root->measure(cfg_, renderer_, personText_, familyText_, &measure_);
    EXPECT_FALSE(root->measure_Flags() & CChartNode::kHasPicture);
    EXPECT_EQ(root->picture(), nullptr);
}

// Records each text with the escapement of its font, and the erased rectangles.
class TurnRecordingCanvas : public testing::CountingCanvas {
public:
    struct Text {
        std::u16string text;
        CanvasRect place;
        int escapement;
        CFontSpec font;
    };
    // Remembers the turn and the request behind each font index, so that TextOut can look up what
    // the selected font was asked to be. A negative index means that no font was found and is not
    // kept.
    int FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override {
        const int index = testing::CountingCanvas::FindFont(face, height, style, color, orientation);
        if (index >= 0) fonts_[index] = {orientation, CFontSpec{face, height, style, color}};
        return index;
    }
    bool SelectFont(int index) override {
        selected_ = index;
        return testing::CountingCanvas::SelectFont(index);
    }
    bool TextOut(const char16_t* text, int count, const CanvasRect* rect) override {
        const auto& [escapement, font] = fonts_[selected_];
        // The text is copied by its count and does not rely on a closing zero.
        drawn.push_back({std::u16string(text, static_cast<std::size_t>(count)), *rect, escapement, font});
        return testing::CountingCanvas::TextOut(text, count, rect);
    }
    void EraseRect(const CanvasRect* rect) override {
        erased.push_back(*rect);
        testing::CountingCanvas::EraseRect(rect);
    }
    std::vector<Text> drawn;
    std::vector<CanvasRect> erased;

private:
    std::map<int, std::pair<int, CFontSpec>> fonts_;
    int selected_ = -1;
};

// Shared edges count as inside: a rectangle from 0 to 10 lies inside another from 0 to 10.
bool inside(const CanvasRect& inner, const CanvasRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST_F(BoxSheet, AttachedTextsTurnWithTheirBoxes) {
    // A family with two lines of text at least, so that the lines of a turned box stand side by side.
    IFamily* family = nullptr;
    for (IFamily* candidate : families_) {
        renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
        renderer_.render_Family(familyText_, &measure_, candidate);
        int filled = 0;
        for (int l : familyText_.block(0).lines)
            filled += familyText_.line(l).runs.empty() ? 0 : 1;
        // Empty lines do not count, since they draw nothing that could show where the line stands.
        // The store is cleared after each rejected family, so block 0 is the current candidate's.
        if (filled >= 2) {
            family = candidate;
            break;
        }
        familyText_.clear();
    }
    ASSERT_NE(family, nullptr);
    struct Case {
        // The third number is the expected turn: -1 reads down, 1 reads up and 0 is unturned.
        int composer, setA, turn;
    } cases[] = {{0, 1, 0}, {1, 1, -1}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        cfg_.composer = get_Composer(c.composer, c.setA);
        personText_.clear();
        familyText_.clear();
        renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
        CChartNode node(family);
        node.set_Attached(family);
        node.measure(cfg_, renderer_, personText_, familyText_, &measure_);
        ASSERT_TRUE(node.measure_Flags() & CChartNode::kHasAttached);
        EXPECT_EQ(node.turn(), c.turn);
        node.layout_Rect().x = 500;
        node.layout_Rect().y = 500;
        node.update_Bounds();
        node.apply_Scale(1, 1);

        TurnRecordingCanvas canvas;
        cfg_.init_Canvas(&canvas, 1, 1);
        cfg_.resolve_Tables();
        node.attach_Entries(cfg_);
        CDrawContext context({0, 0}, personText_.fonts_At(1, 1), familyText_.fonts_At(1, 1),
                             CSceneStyle{1, 0});
        const CChartPass pass{&cfg_, &personText_, &familyText_, CanvasRect{0, 0, 4000, 4000}, 1, 1};
        node.draw(context, pass);
        context.replay(&canvas);

        // The attached box's runs: the last ones drawn, each on an erased rectangle inside the box.
        const CanvasRect box = node.attached_Rect(1, 1);
        const CBoxText::CBlock& block = familyText_.block(node.attached_Block());
        std::size_t runs = 0;
        for (int l : block.lines)
            runs += familyText_.line(l).runs.size();
        ASSERT_GE(canvas.drawn.size(), runs);
        // One erased rectangle for each attached run, so the two lists can be walked side by side;
        // the box's own text must erase nothing.
        ASSERT_EQ(canvas.erased.size(), runs);
        std::set<LONG> columns;  // where each line runs: its x when turned, its bottom when not
        for (std::size_t i = 0; i < runs; ++i) {
            // Counts back from the end: with ten texts drawn and four attached runs, these are the
            // entries 6 to 9.
            const auto& text = canvas.drawn[canvas.drawn.size() - runs + i];
            // GDI gives the escapement in tenths of a degree, counted against the clock, so a
            // quarter turn is 900 reading up and -900 reading down.
            EXPECT_EQ(text.escapement, c.turn * 900) << text::to_Utf8(text.text);
            EXPECT_TRUE(inside(canvas.erased[i], box))
                << canvas.erased[i].x << "," << canvas.erased[i].y << " in " << box.x << "," << box.y << " "
                << box.width << "x" << box.height;
            // The text starts where the reading begins: the top-right corner's side reading down, the
            // bottom-left's reading up, the top-left unturned.
            const CanvasRect& erased = canvas.erased[i];
            // For an erased rectangle at 500, 600, 10 wide and 80 high, the start is 510, 600
            // reading down, 500, 680 reading up and 500, 600 unturned.
            const POINT start = c.turn < 0   ? POINT{erased.x + erased.width, erased.y}
                                : c.turn > 0 ? POINT{erased.x, erased.y + erased.height}
                                             : POINT{erased.x, erased.y};
            EXPECT_EQ(text.place.x, start.x);
            EXPECT_EQ(text.place.y, start.y);
            columns.insert(c.turn ? text.place.x : erased.y + erased.height);
        }
        // Lines stand side by side when turned and one below the other when not.
        EXPECT_GE(columns.size(), 2u);
    }
}

// A family box's own text is measured with the family styles and must be drawn with them, not with the
// person font of the same number, while a person box beside it keeps the person fonts.
TEST_F(BoxSheet, FamilyBoxesDrawWithTheFamilyFonts) {
    // Styles outside the person range become italic with a numerator of 2, so a family run drawn
    // from the person table gives itself away by height or style. This must happen before
    // setup_Fonts builds the tables.
    for (int n = 0; n < kFeatureKinds; ++n)
        if (n < kFirstPersonFeature || n > kLastPersonFeature) {
            cfg_.features.style(n).bits = kStyleItalic;
            cfg_.features.style(n).numerator = 2;
        }
    renderer_.setup_Fonts(personText_, familyText_, cfg_.fontFace, cfg_.fontSize);
    CChartNode family(families_[0]);
    CChartNode person(persons_[0]);
    std::vector<CChartNode*> nodes{&family, &person};
    LONG x = 100;
    for (CChartNode* node : nodes) {
        node->measure(cfg_, renderer_, personText_, familyText_, &measure_);
        node->layout_Rect().x = x;
        // The boxes stand side by side with a gap of 100, so a text's x alone tells which box it
        // belongs to.
        x += node->layout_Rect().width + 100;
        node->update_Bounds();
        node->apply_Scale(1, 1);
    }

    TurnRecordingCanvas canvas;
    cfg_.init_Canvas(&canvas, 1, 1);
    cfg_.resolve_Tables();
    const std::vector<CFontSpec> personFonts = personText_.fonts_At(1, 1);
    const std::vector<CFontSpec> familyFonts = familyText_.fonts_At(1, 1);
    CDrawContext context({0, 0}, personFonts, familyFonts, CSceneStyle{1, 0});
    const CChartPass pass{&cfg_, &personText_, &familyText_, CanvasRect{0, 0, 8000, 4000}, 1, 1};
    for (CChartNode* node : nodes) {
        node->attach_Entries(cfg_);
        node->draw(context, pass);
    }
    context.replay(&canvas);
    // Neither node has an attached box, and texts in ordinary boxes are drawn without erasing the
    // ground.
    EXPECT_TRUE(canvas.erased.empty());

    // Every run of a box is drawn inside it with the font of its own table.
    struct Box {
        const CChartNode* node;
        const CBoxText* text;
        const std::vector<CFontSpec>* fonts;
    };
    for (const Box& box :
         {Box{&family, &familyText_, &familyFonts}, Box{&person, &personText_, &personFonts}}) {
        SCOPED_TRACE(box.text == &familyText_ ? "family" : "person");
        const CanvasRect& rect = box.node->drawn_Rect();
        int runs = 0;
        for (int l : box.text->block(box.node->text_Block()).lines)
            for (int r : box.text->line(l).runs) {
                const CBoxText::CRun& run = box.text->run(r);
                const CFontSpec& want = (*box.fonts)[static_cast<std::size_t>(run.font)];
                const std::u16string text(box.text->text_Of(run));
                // The same text may occur in both boxes, so the search also asks for a place
                // within this box's width.
                const auto drawn = std::find_if(canvas.drawn.begin(), canvas.drawn.end(), [&](const auto& d) {
                    return d.text == text && d.place.x >= rect.x && d.place.x < rect.x + rect.width;
                });
                ASSERT_NE(drawn, canvas.drawn.end()) << text::to_Utf8(text);
                EXPECT_EQ(drawn->font.height, want.height) << text::to_Utf8(text);
                EXPECT_EQ(drawn->font.style, want.style) << text::to_Utf8(text);
                ++runs;
            }
        // Without a run the loop above would check nothing and still pass.
        EXPECT_GT(runs, 0);
    }
}

TEST_F(BoxSheet, SvgHoldsEveryNameAndTheSymbols) {
    const auto nodes = measured_Nodes(0);
    const std::string svg = folder_.path("sheet.svg");
    {
        com::ComPtr<CSvgCanvas> canvas = com::make_object<CSvgCanvas>(text::from_Utf8(svg).c_str(), extent_);
        draw_Sheet(canvas.Get(), nodes);
        // Completes the file before the canvas goes out of scope and xmllint reads it.
        canvas->finish_Document();
    }
    TAV_NEED_TOOLS("xmllint");
    ASSERT_EQ(tavtest::run_System(("xmllint --noout " + svg).c_str()), 0);
    // SVG elements are in a namespace, where a plain path to text would find nothing; local-name()
    // compares the name without it.
    const std::string texts = run("xmllint --xpath \"//*[local-name()='text']/text()\" " + svg);
    std::set<std::string> lines;
    for (std::size_t at = 0; at < texts.size();) {
        // The last line may have no line break. The search then gives npos, which is cut to the
        // length of the text, and the next start lies beyond the end and stops the loop.
        const std::size_t end = std::min(texts.find('\n', at), texts.size());
        lines.insert(texts.substr(at, end - at));
        at = end + 1;
    }
    for (IPerson* person : persons_) {
        const std::string name = text::to_Utf8(full_Name(person));
        if (!name.empty()) {
            // The name must be a whole line of the output, so a name split over several text
            // elements would not be found.
            EXPECT_TRUE(lines.count(name)) << name;
        }
    }
    // The symbol font's letters as the star and cross they stand for, which a viewer has in its own fonts.
    const std::string symbols =
        run("xmllint --xpath \"count(//*[local-name()='text' and "
            "(contains(., '\u2605') or contains(., '\u2020'))])\" " +
            svg);
    EXPECT_GT(std::atoi(symbols.c_str()), 100);
    // The symbol font's name must not appear in the file, as a viewer elsewhere does not have that
    // font. With no match grep still prints 0, so its output is compared and not its exit status.
    EXPECT_EQ(run("grep -c TarvolinSymbols " + svg), "0\n");
}

TEST_F(BoxSheet, EmfRendersLikeTheBitmap) {
    const auto nodes = measured_Nodes(1);
    const LONG width = extent_.width;
    const LONG height = extent_.height;
    // The bitmap.
    BITMAPINFO info{};
    // The negative height asks for rows from top to bottom, the order cairo expects. At 32 bits a
    // pixel a row takes width * 4 bytes, the stride given to cairo below.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    MemoryDC memory;
    HBITMAP bitmap = CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory.dc, bitmap);
    {
        CDCCanvas canvas(memory.dc, nullptr);
        draw_Sheet(&canvas, nodes);
    }
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(memory.dc, old);
    const std::string png = folder_.path("sheet.png");
    // The surface uses the bitmap's own memory without a copy, so the bitmap is deleted after the
    // surface is gone.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bits), CAIRO_FORMAT_RGB24, width, height, width * 4);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    DeleteObject(bitmap);
    // The metafile.
    const std::string emf = folder_.path("sheet.emf");
    {
        // The metafile has no finishing call like the SVG canvas; the inner scope ends the canvas
        // before the file's size is read.
        CMetaCanvas canvas(extent_, kEnhancedMetafile, text::from_Utf8(emf).c_str());
        draw_Sheet(&canvas, nodes);
    }
    ASSERT_TRUE(std::filesystem::file_size(emf) > 1000);
    TAV_NEED_TOOLS("inkscape", "compare");
    const std::string rendered = folder_.path("inkscape.png");
    // The export has the bitmap's exact size and a white ground, so that both images line up pixel
    // by pixel.
    run("inkscape --export-type=png --export-background=white --export-background-opacity=1 --export-width=" +
        std::to_string(width) + " --export-height=" + std::to_string(height) +
        " --export-filename=" + rendered + " " + emf);
    ASSERT_TRUE(std::filesystem::exists(rendered));
    // Flattens the picture in place onto white, so that transparency does not count as a
    // difference.
    run("convert " + rendered + " -background white -alpha remove -alpha off " + rendered);
    const std::string out = run("compare -metric AE -fuzz 35% " + png + " " + rendered + " null: 2>&1");
    const double share = std::atof(out.c_str()) / (static_cast<double>(width) * height);
    EXPECT_LT(share, 0.08) << "inkscape differs in " << share * 100 << "% of the pixels";
}

}  // namespace
}  // namespace TavGraph
