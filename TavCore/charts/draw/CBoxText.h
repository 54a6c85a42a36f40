// The text content of chart boxes: a table of fonts, runs of text in one font, lines of runs and blocks of
// lines (one block per box), measured on a surface, arranged centred and drawn straight or turned a quarter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/charts/draw/CExtentTable.h"
#include "TavCore/charts/draw/CFontSpec.h"
#include "model/ICanvas.h"

namespace TavGraph {

class CDrawScene;

class CBoxText {
public:
    // Consecutive indexes: the runs of a line and the lines of a block are stored one after another, so a
    // box costs no allocations of its own.
    struct CIndexRange {
        struct iterator {
            int at;
            int operator*() const { return at; }
            iterator& operator++() {
                ++at;
                return *this;
            }
            bool operator!=(const iterator& other) const { return at != other.at; }
        };
        int first = 0;
        int count = 0;
        iterator begin() const { return {first}; }
        iterator end() const { return {first + count}; }
        int operator[](std::size_t i) const { return first + static_cast<int>(i); }
        std::size_t size() const { return static_cast<std::size_t>(count); }
        bool empty() const { return count == 0; }
    };
    // A place in the character store: 32-bit offsets keep a run at 28 bytes.
    struct CRun {
        int font;
        std::uint32_t offset;
        std::uint32_t length;
        CanvasRect rect;
    };
    struct CLine {
        CIndexRange runs;
        CanvasRect rect;
    };
    struct CBlock {
        CIndexRange lines;
        CanvasRect rect;
    };

    CBoxText();

    // The index of an equal description (sizes compare by magnitude), appended when there is none.
    int add_Font(const char16_t* face, int size, int style, COLORREF color = 0);
    // Measures the text in the font on the surface; an empty text adds nothing, nor does a new text once the
    // store holds 4 G characters.
    void add_Run(ICanvas* measure, int font, const char16_t* text, std::size_t length);
    void new_Line();
    void new_Block();
    // Arranges every block: runs bottom-aligned in their line, lines centred and stacked.
    void arrange();
    // Arranges one block only (a box measured on its own).
    void arrange_Block(int index);
    void clear();
    // Room for that many more boxes of a few lines.
    void reserve(std::size_t boxes);

    // Whether the current line holds a run.
    bool line_HasRun() const { return !lines_.empty() && !lines_.back().runs.empty(); }
    int block_Count() const { return static_cast<int>(blocks_.size()); }
    const CBlock& block(int index) const { return blocks_[static_cast<std::size_t>(index)]; }
    const CRun& run(int index) const { return runs_[static_cast<std::size_t>(index)]; }
    const CLine& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    std::u16string_view text_Of(const CRun& run) const {
        return std::u16string_view(text_).substr(run.offset, run.length);
    }
    const std::vector<CFontSpec>& fonts() const { return fonts_; }
    // The fonts at a scale, for a scene's text layers.
    std::vector<CFontSpec> fonts_At(int numerator, int denominator) const;

    // Draws a block with its origin at `origin`, scaled by n / d; turn -1 or +1 draws it turned a quarter
    // from the corner of `box`.
    void draw(ICanvas* output, int block, POINT origin, int numerator, int denominator, int turn = 0,
              const CanvasRect* box = nullptr);
    // Queues a block's runs straight into a scene's text layer: A (false) with the first font list, B (true)
    // with the second.
    void queue(CDrawScene& scene, bool layerB, int block, POINT origin, int numerator, int denominator,
               int subKey = 0) const;
    // Queues a block into the turned text layer at `box` (drawn coordinates): straight for turn 0, else
    // turned a quarter as `draw` does.
    void queue_Turned(CDrawScene& scene, int block, const CanvasRect& box, int numerator, int denominator,
                      int turn) const;

private:
    // Calls visit(run, place) for every run of the block, straight or turned.
    template <typename Visit>
    void for_EachPlace(int block, POINT origin, int numerator, int denominator, int turn,
                       const CanvasRect* box, Visit&& visit) const;
    int surface_Font(ICanvas* canvas, int font);
    void arrange_Line(CLine& line);
    void arrange_Block(CBlock& block);

    std::u16string text_;
    std::vector<CFontSpec> fonts_;
    std::vector<CRun> runs_;
    std::vector<CLine> lines_;
    std::vector<CBlock> blocks_;
    // The surface whose font indexes and text extents the caches hold.
    ICanvas* cached_ = nullptr;
    // The surface font this text last selected there for measuring; -1 for none. Like the caches, it
    // assumes a text is cleared before it measures on a new surface at the address of an old one.
    int selected_ = -1;
    std::vector<int> cache_;
    // Names, dates and places repeat across a family file: the extents already measured, keyed by spans of
    // text_, whose runs of an equal text share one copy.
    CExtentTable extents_;
};

}  // namespace TavGraph
