/*
 * Splits a scaled drawing over a grid of sheets and prints it page by page. The printer geometry
 * and the drawing must be set first; extent, step, pages and origin are then worked out afresh
 * from the fields at every call, so a changed overlap, cut or font size takes effect at once.
 * fit_Pages goes the other way and searches for the font size that yields a wanted number of
 * sheets. print_All walks the sheets row by row, giving the drawer a target for the whole drawing
 * and the region to clip to, and then adds the marks.
 */
#include "TavCore/postscript/PrintTiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// The callers compute in 64 bits and come through here, so an oversized result sticks at the LONG
// limit instead of wrapping to the other sign.
LONG clamp32(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Calls f with 0 for the horizontal and 1 for the vertical axis, the same numbering that at()
// uses.
template <class F>
SIZE per_Axis(F&& f) {
    return SIZE{f(0), f(1)};
}

LONG at(const SIZE& s, int axis) {
    return axis ? s.cy : s.cx;
}

LONG& at(SIZE& s, int axis) {
    return axis ? s.cy : s.cx;
}

}  // namespace

void CTileGrid::set_Printer(const std::u16string& printer, SIZE printable, SIZE paperSize, SIZE printOffset,
                            SIZE dpi) {
    name = printer, size = printable, paper = paperSize, offset = printOffset, resolution = dpi;
    // The default margins are derived from the geometry just stored, so this has to come last. It
    // also discards an overlap or cut set earlier.
    reset_Margins();
}

void CTileGrid::set_Drawing(SIZE drawing, int font) {
    drawing_ = drawing;
    drawingFont_ = font;
}

bool CTileGrid::is_Valid() const {
    if (name.empty() || fontSize <= 0) return false;
    for (int a = 0; a < 2; ++a) {
        // The printable area together with its offset must fit on the paper; the border left at
        // the far edge, paper - offset - size, is therefore not negative in a valid grid.
        if (at(size, a) <= 0 || at(paper, a) < at(size, a) || at(offset, a) < 0 ||
            at(paper, a) < std::int64_t{at(size, a)} + at(offset, a) || at(resolution, a) <= 0 ||
            at(overlap, a) < 0 || at(cut, a) < 0)
            return false;
        // Overlap and cut that take the whole sheet leave no step from one sheet to the next.
        if (std::int64_t{at(overlap, a)} + at(cut, a) >= at(size, a)) return false;
    }
    return true;
}

// How far the drawing advances from one sheet to the next: 1000 printable pixels with an overlap
// of 80 and a cut of 20 give 900.
SIZE CTileGrid::step() const {
    return per_Axis([&](int a) { return clamp32(std::int64_t{at(size, a)} - at(overlap, a) - at(cut, a)); });
}

// The drawing's size in printer pixels at a font size, or -1 on an axis without extent. A drawing
// of 7200 with font 80, printed at font 80 and 600 dpi, gives 7200 * 80 * 600 / (80 * 720) = 6000
// pixels.
SIZE CTileGrid::count_At(int font) const {
    // Both axes scale with the vertical resolution.
    return per_Axis([&](int a) -> LONG {
        if (at(drawing_, a) <= 0 || drawingFont_ <= 0) return -1;
        return clamp32(std::int64_t{at(drawing_, a)} * font * resolution.cy /
                       (std::int64_t{drawingFont_} * 720));
    });
}

SIZE CTileGrid::extent() const {
    return count_At(fontSize);
}

// Rounds up (extent - overlap - cut) / step. With a step of 900 and overlap plus cut of 100, an
// extent of 1900 gives 2699 / 900 = 2 sheets, and 1901 gives 2700 / 900 = 3.
SIZE CTileGrid::pages() const {
    const SIZE t = extent(), e = step();
    return per_Axis([&](int a) -> LONG {
        if (at(e, a) <= 0 || at(t, a) <= 0) return 0;
        // A drawing smaller than one overlap and cut still takes one sheet.
        return clamp32(std::max<std::int64_t>(
            1, (std::int64_t{at(e, a)} + at(t, a) - at(overlap, a) - at(cut, a) - 1) / at(e, a)));
    });
}

// The same rounding as pages(), but for a trial font size, so that fit_Pages can search without
// touching fontSize. Keep the two formulas alike. Returns 0 where there is no extent or no step.
int CTileGrid::sheets_At(int font) const {
    const SIZE t = count_At(font), e = step();
    std::int64_t count = 1;
    for (int a = 0; a < 2; ++a) {
        if (at(e, a) <= 0 || at(t, a) <= 0) return 0;
        count *= std::max<std::int64_t>(
            1, (std::int64_t{at(e, a)} + at(t, a) - at(overlap, a) - at(cut, a) - 1) / at(e, a));
    }
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

int CTileGrid::page_Count() const {
    return sheets_At(fontSize);
}

// The printable length that the sheets span once joined: two sheets with a step of 900 and overlap
// plus cut of 100 span 1900, the largest extent they can hold.
SIZE CTileGrid::covered() const {
    const SIZE n = pages(), e = step();
    return per_Axis([&](int a) {
        return clamp32(std::int64_t{at(overlap, a)} + at(cut, a) + std::int64_t{at(n, a)} * at(e, a));
    });
}

// The joined length including the unprintable borders at the two outer ends.
SIZE CTileGrid::paper_Run() const {
    const SIZE c = covered();
    return per_Axis([&](int a) { return clamp32(std::int64_t{at(paper, a)} - at(size, a) + at(c, a)); });
}

// Adds the unprintable border at the sheet's far edge to the overlap. set_VisibleOverlap is the
// inverse, except that it stops at an overlap of 0.
SIZE CTileGrid::visible_Overlap() const {
    return per_Axis([&](int a) {
        return clamp32(std::int64_t{at(overlap, a)} + at(paper, a) - at(offset, a) - at(size, a));
    });
}

// An inch has 254 tenths of a millimetre: 600 pixels at 300 dpi give 508. A zero resolution gives
// 0 instead of a division by zero.
SIZE CTileGrid::tenths(SIZE pixels) const {
    return per_Axis([&](int a) {
        return at(resolution, a) ? clamp32(std::int64_t{at(pixels, a)} * 254 / at(resolution, a)) : 0;
    });
}

// Centres the drawing on the joined paper, then keeps it off the unprintable borders. With
// printable 1000, paper 1100, offset 50, two sheets covering 1900 and an extent of 1850, the
// joined paper is 2000 and the origin (2000 - 1850) / 2 = 75, which leaves 75 at the far side too.
SIZE CTileGrid::origin() const {
    const SIZE d = paper_Run(), t = extent();
    return per_Axis([&](int a) -> LONG {
        std::int64_t m = (std::int64_t{at(d, a)} - at(t, a)) >> 1;
        m = std::max<std::int64_t>(m, at(offset, a));
        // The far border has the last word. That does not push the origin below the offset as long
        // as the sheets cover the extent, because the result is then offset + covered - extent.
        if (at(d, a) - m - at(t, a) < std::int64_t{at(paper, a)} - at(offset, a) - at(size, a))
            m = std::int64_t{at(d, a)} + at(offset, a) + at(size, a) - at(paper, a) - at(t, a);
        return clamp32(m);
    });
}

void CTileGrid::reset_Margins() {
    for (int a = 0; a < 2; ++a) {
        // Aims at a visible overlap of 5 % of the printable size, less what the far border already
        // provides: printable 4800, offset 100 and paper 5000 give 240 + 100 + 4800 - 5000 = 140.
        at(overlap, a) = clamp32(std::max<std::int64_t>(
            0, std::int64_t{at(size, a)} * 5 / 100 + at(offset, a) + at(size, a) - at(paper, a)));
        // A strip of 5 mm: at 600 dpi 50 * 600 / 254 = 118 pixels.
        at(cut, a) = clamp32(std::max<std::int64_t>(0, std::int64_t{50} * at(resolution, a) / 254));
    }
}

void CTileGrid::set_VisibleOverlap(SIZE visible) {
    for (int a = 0; a < 2; ++a)
        at(overlap, a) = clamp32(std::max<std::int64_t>(
            0, std::int64_t{at(visible, a)} + at(offset, a) + at(size, a) - at(paper, a)));
}

void CTileGrid::set_Cut(SIZE value) {
    cut = SIZE{std::max<LONG>(0, value.cx), std::max<LONG>(0, value.cy)};
}

// Widens the overlap until the sheets cover exactly the extent, by solving sheets * size - (sheets
// - 1) * (overlap + cut) = extent. Two sheets of 1000 with a cut of 20 and an extent of 1850 give
// an overlap of 130. The division rounds down, so the sheets do not fall short of the extent. A
// single sheet has no neighbour and gets 0.
void CTileGrid::fill_Sheets() {
    const SIZE n = pages(), t = extent();
    for (int a = 0; a < 2; ++a) {
        const std::int64_t sheets = at(n, a);
        const std::int64_t v =
            sheets > 1 ? (sheets * at(size, a) + (1 - sheets) * at(cut, a) - at(t, a)) / (sheets - 1) : 0;
        at(overlap, a) = clamp32(std::max<std::int64_t>(0, v));
    }
}

bool CTileGrid::fit_Pages(int n, bool roundDown) {
    // An overlap left by an earlier fill_Sheets would distort the counts, so the search starts
    // from the default margins.
    reset_Margins();
    // A drawing without extent fills no sheet at any size: there is nothing to fit.
    if (n < 1 || drawing_.cx <= 0 || drawing_.cy <= 0 || drawingFont_ <= 0 || !is_Valid()) return false;
    int high = std::max(fontSize, 1);
    // Doubles the upper bound until it needs more than n sheets. The cap keeps 2 * high + 1 within
    // an int.
    while (sheets_At(high) <= n && high < INT_MAX / 4)
        high = 2 * high + 1;
    const int top = high;
    int low = 1;
    int font = high;
    bool met = false;
    // Bisection, which relies on the sheet count not falling as the font grows.
    while (low <= high && !met) {
        const int middle = low + (high - low) / 2;
        const int count = sheets_At(middle);
        font = middle;
        met = count == n;
        if (count < n)
            low = middle + 1;
        else if (count > n)
            high = middle - 1;
    }
    // No size gives n sheets: the search ended between the sizes below n (up to high) and those above (from
    // low). Where it stopped is chance; the count next above n is taken, one sheet more must give more.
    if (!met && !roundDown) font = std::min(low, top);
    // Rounding down must not end above n, so the size shrinks until the count fits or the font
    // reaches 1.
    if (roundDown)
        while (font > 1 && sheets_At(font) > n)
            --font;
    const int reached = sheets_At(font);
    // Many neighbouring sizes share one count; the largest of them is taken, so the drawing fills
    // its sheets as far as it can.
    while (font < INT_MAX / 4 && sheets_At(font + 1) <= reached)
        ++font;
    // The size is stored even when n was missed: false means another count was reached, not that
    // nothing changed.
    fontSize = font;
    if (fillPages) fill_Sheets();
    return page_Count() == n;
}

// Some counts cannot be reached: a grid of 2 by 2 may go straight to 3 by 2, so asking for 5 can
// end at 6. Going down rounds down instead, or the search could settle on the old count again.
bool CTileGrid::change_Pages(bool more) {
    const int count = page_Count();
    if (more) return fit_Pages(count + 1);
    if (count <= 1) return false;
    return fit_Pages(count - 1, true);
}

void CTileGrid::set_FillPages(bool fill) {
    // Has to be set before the refit, since fit_Pages reads it to decide whether to stretch the
    // overlap.
    fillPages = fill;
    if (fill)
        fit_Pages(page_Count());
    else
        reset_Margins();
}

// Sheets count from 1 along the rows: with three columns, sheet 5 is column 1, row 1 (both from
// 0). The first column and row have no cut strip, the last ones no overlap, so the region is wider
// there.
bool CTileGrid::sheet(int k, int& column, int& row, CanvasRect& region) const {
    const SIZE n = pages();
    if (k < 1 || n.cx < 1) return false;
    column = (k - 1) % n.cx;
    row = (k - 1) / n.cx;
    if (row >= n.cy) return false;
    region.x = column == 0 ? 0 : cut.cx;
    region.y = row == 0 ? 0 : cut.cy;
    region.width = size.cx - region.x - (column < n.cx - 1 ? overlap.cx : 0);
    region.height = size.cy - region.y - (row < n.cy - 1 ? overlap.cy : 0);
    return true;
}

// Moves the whole drawing so that this sheet's part lands on it. With a step of 900, an offset of
// 50 and an origin of 75 the target starts at x = 25 in column 0 and at -875 in column 1.
CanvasRect CTileGrid::sheet_Target(int k) const {
    int column = 0, row = 0;
    CanvasRect region{};
    if (!sheet(k, column, row, region)) return CanvasRect{};
    const SIZE e = step(), o = origin(), t = extent();
    const std::int64_t x = std::int64_t{column} * e.cx + offset.cx - o.cx;
    const std::int64_t y = std::int64_t{row} * e.cy + offset.cy - o.cy;
    return CanvasRect{clamp32(-x), clamp32(-y), t.cx, t.cy};
}

std::u16string CTileGrid::dump() const {
    auto pair = [](SIZE s) { return text::widen(std::to_string(s.cx) + "," + std::to_string(s.cy)); };
    return u"CTile\nname: (" + name + u")\nsize: (" + pair(size) + u")\npage: (" + pair(paper) +
           u")\nofs:  (" + pair(offset) + u")\ndpi:  (" + pair(resolution) + u")\novlp: (" + pair(overlap) +
           u")\ncut:  (" + pair(cut) + u")\n";
}

// Sheet 5 of a grid of 3 by 2 reads "Blatt 5/6 -2/3,2/2- " and the current time, where the string
// resource gives no other word.
std::u16string CTileGrid::label(int k, bool top) const {
    int column = 0, row = 0;
    CanvasRect region{};
    sheet(k, column, row, region);
    const SIZE n = pages();
    const std::time_t now = std::time(nullptr);
    std::string when = std::ctime(&now) ? std::ctime(&now) : "";
    // ctime ends its text with a newline, which would add a line break to the label.
    if (!when.empty() && when.back() == '\n') when.pop_back();
    const char16_t* word = core::load_String(top ? 4691 : 4692);
    return std::u16string(word && *word ? word : (top ? u"Blatt" : u"Blatt")) + u" " +
           text::widen(std::to_string(k) + "/" + std::to_string(page_Count()) + " -" +
                       std::to_string(column + 1) + "/" + std::to_string(n.cx) + "," +
                       std::to_string(row + 1) + "/" + std::to_string(n.cy) + "- " + when);
}

bool CTileGrid::draw_TopLabel(ICanvas& c, const CanvasRect& strip, int k) const {
    // The font takes four fifths of the strip's height, so the label stays inside it: a strip of
    // 118 gives 94.
    c.SelectFont(c.FindFont(u"Arial", cut.cy * 8 / 10, 1, RGB(0xC0, 0xC0, 0xC0), 0));
    const std::u16string text = label(k, true);
    return c.DrawText(text.c_str(), static_cast<int>(text.size()), &strip);
}

bool CTileGrid::draw_LeftLabel(ICanvas& c, const CanvasRect& strip, int k) const {
    c.SelectFont(c.FindFont(u"Arial", cut.cx * 8 / 10, 1, RGB(0xC0, 0xC0, 0xC0), 0));
    const std::u16string text = label(k, false);
    return c.DrawText(text.c_str(), static_cast<int>(text.size()), &strip);
}

bool CTileGrid::draw_PageMarks(ICanvas& c, int k) const {
    return draw_PageMarks(c, k, [this, k](ICanvas& canvas, const CanvasRect& strip, bool top) {
        return top ? draw_TopLabel(canvas, strip, k) : draw_LeftLabel(canvas, strip, k);
    });
}

bool CTileGrid::draw_PageMarks(ICanvas& c, int k, const DrawLabel& label) const {
    int column = 0, row = 0;
    CanvasRect region{};
    if (!sheet(k, column, row, region)) return false;
    const SIZE n = pages();
    c.PushState();
    c.SelectPen(c.FindPen(0, RGB(0xC0, 0xC0, 0xC0), 1));
    auto line = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        const POINT a{x1, y1}, b{x2, y2};
        c.DrawLine(&a, &b);
    };
    if (column < n.cx - 1) line(size.cx - overlap.cx, 0, size.cx - overlap.cx, size.cy);
    if (row < n.cy - 1) line(0, size.cy - overlap.cy, size.cx, size.cy - overlap.cy);
    // Only a sheet with a neighbour above has a top strip to cut. The line lies two pixels inside
    // the strip and so outside the region left to the drawing.
    if (cut.cy > 0 && row > 0) {
        label(c, CanvasRect{0, 0, size.cx, cut.cy}, true);
        line(0, cut.cy - 2, size.cx, cut.cy - 2);
    }
    if (cut.cx > 0 && column > 0) {
        // A line down the narrow strip would stand a character a line: the label reads across the sheet's
        // foot instead, right of the strip.
        label(c, CanvasRect{cut.cx, size.cy - cut.cx, size.cx - cut.cx, cut.cx}, false);
        line(cut.cx - 2, 0, cut.cx - 2, size.cy);
    }
    c.PopState();
    return true;
}

bool CTileGrid::print_All(ICanvas& c, IProgressSrc* progressSource, const DrawSheet& draw,
                          const DrawMarks& marks) const {
    const int count = page_Count();
    if (!is_Valid() || count < 1) return false;
    const CProgress progress(progressSource);
    progress.SetAction(4434);
    CProgressRange range(progressSource, static_cast<ULONG>(count), 4406);
    for (int k = 1; k <= count; ++k) {
        // A cancel is noticed between sheets; pages already ended stay in the output.
        if (progress.IsCanceled()) return false;
        progress.Format(4638, k, count);
        range.Step();
        int column = 0, row = 0;
        CanvasRect region{};
        sheet(k, column, row, region);
        if (!c.StartPage(k)) return false;
        const CanvasRect target = sheet_Target(k);
        const bool drawn =
            draw(c, target, region) && (marks ? marks(c, target, region, k) : draw_PageMarks(c, k));
        // EndPage stands first in the test, so a started page is ended even when its drawing
        // failed.
        if (!c.EndPage() || !drawn) return false;
    }
    return true;
}

}  // namespace TavGraph
