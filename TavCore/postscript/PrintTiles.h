// A drawing printed over several sheets: how many sheets across and down it needs at a print scale, which
// part falls on each sheet, the overlap of neighbouring sheets and the cutting strip at the top and left of
// each sheet, and each sheet's overlap lines, cut lines and label. Lengths are printer pixels per axis.
#pragma once

#include <functional>
#include <string>

#include "model/ICanvas.h"

struct IProgressSrc;

namespace TavGraph {

class CTileGrid {
public:
    // The printer's geometry; the margins take their defaults.
    void set_Printer(const std::u16string& name, SIZE printable, SIZE paper, SIZE offset, SIZE resolution);
    // The drawing's unscaled size (negative: it has none) and its own font size, to which the print font
    // size F (tenths of a point) relates.
    void set_Drawing(SIZE size, int fontSize);

    bool is_Valid() const;
    SIZE step() const;
    SIZE extent() const;  // T
    SIZE pages() const;   // N
    int page_Count() const;
    SIZE covered() const;
    SIZE paper_Run() const;
    SIZE visible_Overlap() const;
    SIZE origin() const;
    SIZE tenths(SIZE pixels) const;

    void reset_Margins();
    void set_VisibleOverlap(SIZE visible);
    void set_Cut(SIZE cut);
    // Refits the font size to n sheets; false when the count is not met exactly (also for a drawing without
    // extent, which no font size fits).
    bool fit_Pages(int n, bool roundDown = false);
    bool change_Pages(bool more);
    void set_FillPages(bool fill);
    void fill_Sheets();

    // The sheet's column, row and printable region; false for a sheet outside the grid.
    bool sheet(int k, int& column, int& row, CanvasRect& region) const;
    // The target rectangle of the whole drawing on sheet k (sheet pixels).
    CanvasRect sheet_Target(int k) const;
    std::u16string dump() const;

    // Overlap and cut lines and the labels of sheet k; a label drawer given draws the labels in place of the
    // grid's own (top: the top strip, else the foot of a sheet with a left strip).
    using DrawLabel = std::function<bool(ICanvas& canvas, const CanvasRect& strip, bool top)>;
    bool draw_PageMarks(ICanvas& canvas, int k) const;
    bool draw_PageMarks(ICanvas& canvas, int k, const DrawLabel& label) const;
    // The sheet's label in the top strip; on a sheet with a left strip, across the sheet's foot.
    bool draw_TopLabel(ICanvas& canvas, const CanvasRect& strip, int k) const;
    bool draw_LeftLabel(ICanvas& canvas, const CanvasRect& strip, int k) const;
    // Every sheet as a page of the surface: the drawing clipped to the sheet's region, then its marks (the
    // grid's own, or what the marks drawer draws).
    using DrawSheet = std::function<bool(ICanvas& canvas, const CanvasRect& target, const CanvasRect& clip)>;
    using DrawMarks =
        std::function<bool(ICanvas& canvas, const CanvasRect& target, const CanvasRect& clip, int k)>;
    bool print_All(ICanvas& canvas, IProgressSrc* progress, const DrawSheet& draw,
                   const DrawMarks& marks = nullptr) const;

    std::u16string name;
    SIZE size{}, paper{}, offset{}, resolution{}, overlap{}, cut{};
    int fontSize = 80;
    bool fillPages = false;

private:
    SIZE count_At(int font) const;
    int sheets_At(int font) const;
    std::u16string label(int k, bool top) const;

    SIZE drawing_{-1, -1};
    int drawingFont_ = 80;
};

}  // namespace TavGraph
