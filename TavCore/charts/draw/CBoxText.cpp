/*
 * Collects the text of chart boxes in flat arrays and gives it places for drawing. Text is added
 * run by run to the last line of the last block, measured as it arrives; arranging then turns the
 * sizes into places relative to the block, and drawing or queuing scales those places to the
 * output. Blocks have to be arranged before they are drawn straight. Font indexes, extents and the
 * selected font belong to one surface at a time and are dropped when another is used.
 */
#include "TavCore/charts/draw/CBoxText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

static_assert(sizeof(CBoxText::CRun) == 28, "a run record stays small: there are several per box");

CBoxText::CBoxText() {
    text_.reserve(512);
}

// Fonts are only appended, so an index stays valid until clear. A size of -12 finds the font added
// with 12.
int CBoxText::add_Font(const char16_t* face, int size, int style, COLORREF color) {
    const CFontSpec spec{face ? face : u"", std::abs(size), style, color};
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (compare_Fonts(fonts_[i], spec) == 0) return static_cast<int>(i);
    fonts_.push_back(spec);
    return static_cast<int>(fonts_.size() - 1);
}

// Translates an index of the font table into the surface's own index, asking the surface just once
// per font. The font must be a valid index, as it is not checked here.
int CBoxText::surface_Font(ICanvas* canvas, int font) {
    if (canvas != cached_) {
        cached_ = canvas;
        selected_ = -1;
        cache_.clear();
        extents_.clear();
    }
    // Fonts may have been added since the last call; indexes already found are kept.
    if (cache_.size() < fonts_.size()) cache_.resize(fonts_.size(), -1);
    int& index = cache_[static_cast<std::size_t>(font)];
    if (index < 0) {
        const CFontSpec& spec = fonts_[static_cast<std::size_t>(font)];
        index = canvas->FindFont(spec.face.c_str(), spec.height, spec.style, spec.color, 0);
    }
    return index;
}

void CBoxText::add_Run(ICanvas* measure, int font, const char16_t* text, std::size_t length) {
    if (!text || length == 0 || font < 0 || static_cast<std::size_t>(font) >= fonts_.size()) return;
    if (blocks_.empty()) new_Block();
    if (blocks_.back().lines.empty()) new_Line();
    // Has to come before the lookup below, because on a change of surface it empties the extents,
    // and a size measured elsewhere would otherwise be reused.
    const int surfaceFont = surface_Font(measure, font);
    const std::u16string_view value(text, length);
    const std::uint32_t hash = CExtentTable::hash_Of(font, value);
    // A text already measured in this font needs no new measuring and no second copy of its
    // characters.
    if (const CExtentTable::CEntry* known = extents_.find(font, hash, value, text_)) {
        runs_.push_back(
            CRun{font, known->offset, known->length, CanvasRect{0, 0, known->extent.cx, known->extent.cy}});
    } else {
        // Offsets have 32 bits; a text that would run past them is left out, though the block and
        // line made above remain.
        if (length > UINT32_MAX - text_.size()) return;
        // Selecting a font costs a font match on the surface: not again while it is still selected.
        if (selected_ != surfaceFont || measure->GetFontIndex() != surfaceFont) {
            measure->SelectFont(surfaceFont);
            selected_ = surfaceFont;
        }
        int width = 0;
        int height = 0;
        measure->GetTextExtent(&width, &height, text, static_cast<int>(length));
        const auto offset = static_cast<std::uint32_t>(text_.size());
        const auto size = static_cast<std::uint32_t>(length);
        text_.append(text, length);
        extents_.add(font, hash, offset, size, SIZE{width, height});
        runs_.push_back(CRun{font, offset, size, CanvasRect{0, 0, width, height}});
    }
    // The line's range covers the last runs of the array, so counting one more takes in the run
    // just appended.
    ++lines_.back().runs.count;
}

// The new range begins at the end of the runs. Earlier lines can no longer grow, since their next
// index now belongs to this line.
void CBoxText::new_Line() {
    if (blocks_.empty()) new_Block();
    lines_.push_back(CLine{CIndexRange{static_cast<int>(runs_.size()), 0}, CanvasRect{0, 0, 0, 0}});
    ++blocks_.back().lines.count;
}

void CBoxText::new_Block() {
    blocks_.push_back(CBlock{CIndexRange{static_cast<int>(lines_.size()), 0}, CanvasRect{0, 0, 0, 0}});
}

// Places the runs side by side on a common bottom edge. Runs of 30 by 10 and 20 by 14 get x 0 and
// 30 and y 4 and 0, and the line becomes 50 by 14.
void CBoxText::arrange_Line(CLine& line) {
    LONG height = 0;
    for (int r : line.runs)
        height = std::max(height, runs_[static_cast<std::size_t>(r)].rect.height);
    LONG x = 0;
    for (int r : line.runs) {
        CanvasRect& rect = runs_[static_cast<std::size_t>(r)].rect;
        rect.x = x;
        rect.y = height - rect.height;
        x += rect.width;
    }
    line.rect = CanvasRect{0, 0, x, height};
}

void CBoxText::arrange() {
    for (CBlock& block : blocks_)
        arrange_Block(block);
}

void CBoxText::arrange_Block(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < blocks_.size())
        arrange_Block(blocks_[static_cast<std::size_t>(index)]);
}

// Needs two passes, as the widest line must be known before the others can be centred. Lines of 50
// by 14 and 80 by 10 make a block of 80 by 24: the first moves right by 15, the second down by 14.
void CBoxText::arrange_Block(CBlock& block) {
    LONG width = 0;
    for (int l : block.lines) {
        CLine& line = lines_[static_cast<std::size_t>(l)];
        // Puts the line and its runs back to the origin, so arranging a block again does not add
        // up the moves.
        arrange_Line(line);
        width = std::max(width, line.rect.width);
    }
    LONG height = 0;
    for (int l : block.lines) {
        CLine& line = lines_[static_cast<std::size_t>(l)];
        const LONG dx = (width - line.rect.width) / 2 - line.rect.x;
        const LONG dy = height - line.rect.y;
        line.rect.x += dx;
        line.rect.y += dy;
        // Runs are placed relative to the block, not to their line, so they have to move along
        // with it.
        for (int r : line.runs) {
            runs_[static_cast<std::size_t>(r)].rect.x += dx;
            runs_[static_cast<std::size_t>(r)].rect.y += dy;
        }
        height += line.rect.height;
    }
    block.rect = CanvasRect{0, 0, width, height};
}

// Counts six lines, eight runs and 64 characters a box, so 10 boxes reserve room for 60, 80 and
// 640 more. It is no limit; fuller boxes just make the arrays grow.
void CBoxText::reserve(std::size_t boxes) {
    blocks_.reserve(blocks_.size() + boxes);
    lines_.reserve(lines_.size() + boxes * 6);
    runs_.reserve(runs_.size() + boxes * 8);
    text_.reserve(text_.size() + boxes * 64);
}

// The fonts go too, so indexes from add_Font must be fetched again.
void CBoxText::clear() {
    text_.clear();
    fonts_.clear();
    runs_.clear();
    lines_.clear();
    blocks_.clear();
    cached_ = nullptr;
    selected_ = -1;
    cache_.clear();
    extents_.clear();
}

// Keeps the order of the table, so a run's font index fits the scaled list as well.
std::vector<CFontSpec> CBoxText::fonts_At(int numerator, int denominator) const {
    std::vector<CFontSpec> scaledFonts = fonts_;
    for (CFontSpec& spec : scaledFonts)
        spec.height = scaled(spec.height, numerator, denominator);
    return scaledFonts;
}

template <typename Visit>
void CBoxText::for_EachPlace(int blockIndex, POINT origin, int n, int d, int turn, const CanvasRect* box,
                             Visit&& visit) const {
    const CBlock& b = block(blockIndex);
    // Without a box there is no corner to turn about, so the block is placed straight whatever the
    // turn.
    if (turn == 0 || !box) {
        for (int l : b.lines)
            for (int r : line(l).runs) {
                const CRun& rn = run(r);
                visit(rn, CanvasRect{origin.x + scaled(rn.rect.x, n, d), origin.y + scaled(rn.rect.y, n, d),
                                     scaled(rn.rect.width, n, d), scaled(rn.rect.height, n, d)});
            }
        return;
    }
    // Turned: from the top-right corner reading downwards (-1) or the bottom-left reading upwards (+1). The
    // place holds the point the text starts at and the run's size across and along the reading direction.
    POINT lineOrigin = turn < 0 ? POINT{box->x + box->width, box->y} : POINT{box->x, box->y + box->height};
    // Turned text uses only the sizes of runs and lines, not their arranged places, so each line
    // starts at the same edge and is not centred.
    for (int l : b.lines) {
        POINT at = lineOrigin;
        for (int r : line(l).runs) {
            const CRun& rn = run(r);
            visit(rn, CanvasRect{at.x, at.y, scaled(rn.rect.height, n, d), scaled(rn.rect.width, n, d)});
            // For a box at (100, 50) of 40 by 90, turn -1 starts at (140, 50) and a run 30 wide
            // puts the next at (140, 80); turn +1 starts at (100, 140) and goes up to (100, 110).
            at.y -= turn * scaled(rn.rect.width, n, d);
        }
        lineOrigin.x += turn * scaled(line(l).rect.height, n, d);
    }
}

// Not const, since looking up fonts on the output may replace the caches. Drawing on a surface
// other than the measuring one makes the next add_Run measure afresh.
void CBoxText::draw(ICanvas* output, int blockIndex, POINT origin, int n, int d, int turn,
                    const CanvasRect* box) {
    for_EachPlace(blockIndex, origin, n, d, turn, box, [&](const CRun& rn, const CanvasRect& place) {
        output->SelectFont(surface_Font(output, rn.font));
        output->TextOut(text_.c_str() + rn.offset, static_cast<int>(rn.length), &place);
    });
}

// Hands over the index in this text's font table, not a surface index, so the scene needs a font
// list in the same order.
void CBoxText::queue(CDrawScene& scene, bool layerB, int blockIndex, POINT origin, int n, int d,
                     int subKey) const {
    for_EachPlace(blockIndex, origin, n, d, 0, nullptr, [&](const CRun& rn, const CanvasRect& place) {
        if (layerB)
            scene.add_BoxTextB(rn.font, subKey, text_Of(rn), place);
        else
            scene.add_Text(rn.font, subKey, text_Of(rn), place);
    });
}

// The box's top-left corner serves as the origin for turn 0; otherwise the corner is chosen by the
// direction of the turn.
void CBoxText::queue_Turned(CDrawScene& scene, int blockIndex, const CanvasRect& box, int n, int d,
                            int turn) const {
    for_EachPlace(blockIndex, POINT{box.x, box.y}, n, d, turn, &box,
                  [&](const CRun& rn, const CanvasRect& place) {
                      scene.add_TurnedText(rn.font, turn, text_Of(rn), place);
                  });
}

}  // namespace TavGraph
