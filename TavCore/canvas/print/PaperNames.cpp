/*
 * Turns a sheet size in device units into a paper name. The sheet is first turned upright, then
 * each entry of a fixed table is scaled to device units at the given resolution and compared by
 * distance. When no entry lies close enough, the name is built from the sheet's whole inches
 * instead. Nothing is kept between calls, and the sizes come in by value, so turning them leaves
 * the caller's copies alone.
 */
#include <cmath>
#include <cstdint>

#include "TavCore/canvas/print/CPageSettings.h"
#include "platform/text/format.h"

namespace TavGraph {

namespace {

enum Unit { inch10, mm10 };

// Width and height count tenths of an inch or tenths of a millimetre, as unit says: Letter is 85
// by 110, A4 is 2100 by 2970.
struct Paper {
    const char16_t* name;
    LONG width;
    LONG height;
    Unit unit;
};

constexpr Paper kPapers[] = {
    {u"Com 10", 1047, 2413, mm10},
    {u"Executive", 1905, 2667, mm10},
    {u"Fanfold", 149, 110, inch10},
    {u"Folio", 85, 130, inch10},
    {u"German Standard Fanfold", 85, 120, inch10},
    {u"Ledger", 170, 110, inch10},
    {u"Legal", 85, 140, inch10},
    {u"Legal Extra", 95, 150, inch10},
    {u"Letter", 85, 110, inch10},
    {u"Letter Extra", 95, 120, inch10},
    {u"Letter Plus", 85, 127, inch10},
    {u"Monarch", 984, 1905, mm10},
    {u"Quarto", 2150, 2750, mm10},
    {u"Statement", 55, 85, inch10},
    {u"Tabloid", 110, 170, inch10},
    {u"Tabloid Extra", 117, 180, inch10},
    {u"A0", 8410, 11890, mm10},
    {u"A1", 5940, 8410, mm10},
    {u"A2", 4200, 5940, mm10},
    {u"A3", 2970, 4200, mm10},
    {u"A3 Extra", 3220, 4450, mm10},
    {u"A4", 2100, 2970, mm10},
    {u"A4 Extra", 2360, 3220, mm10},
    {u"A4 Plus", 2100, 3300, mm10},
    {u"A4 Small", 2100, 2970, mm10},
    {u"A5", 1480, 2100, mm10},
    {u"A5 Extra", 1740, 2350, mm10},
    {u"A6", 1050, 1480, mm10},
    {u"A7", 740, 1050, mm10},
    {u"A8", 520, 740, mm10},
    {u"A9", 370, 520, mm10},
    {u"A10", 260, 370, mm10},
    {u"A11", 180, 260, mm10},
    {u"A12", 130, 180, mm10},
    {u"1/3 A4", 990, 210, mm10},
    {u"1/4 A4", 740, 210, mm10},
    {u"1/8 A4", 130, 740, mm10},
    {u"B0", 10000, 14140, mm10},
    {u"B1", 7070, 10000, mm10},
    {u"B2", 5000, 7070, mm10},
    {u"B3", 3530, 5000, mm10},
    {u"B4", 2500, 3530, mm10},
    {u"B5", 1760, 2500, mm10},
    {u"B5 Extra", 2010, 2760, mm10},
    {u"B6", 1250, 1760, mm10},
    {u"B7", 880, 1250, mm10},
    {u"B8", 620, 880, mm10},
    {u"B9", 440, 620, mm10},
    {u"B10", 310, 440, mm10},
    {u"C5", 1620, 2290, mm10},
    {u"1/6 Deutsche Industrie Norm", 2000, 2100, mm10},
    {u"A7/A6", 740, 1480, mm10},
    {u"B6/C4", 1250, 2290, mm10},
    {u"1/2 B4", 1360, 3530, mm10},
    {u"C3", 4840, 3240, mm10},
    {u"C4", 2290, 3240, mm10},
    {u"C5", 1620, 2290, mm10},
    {u"C6", 1140, 1620, mm10},
    {u"C65", 1140, 2290, mm10},
    {u"C7", 810, 1140, mm10},
    {u"C7/C6", 810, 1620, mm10},
    {u"1/2 C4", 1250, 3240, mm10},
    {u"DL", 1100, 2200, mm10},
    {u"Deutsche Industrie Norm Lang", 1100, 2200, mm10},
    {u"E4", 3100, 2200, mm10},
    {u"E5", 2200, 1150, mm10},
    {u"E6", 1100, 1560, mm10},
    {u"E65", 1100, 2200, mm10},
    {u"1/2 E4", 1550, 4000, mm10},
    {u"Hungarian Air Mail", 1040, 1600, mm10},
    {u"Invitation", 2200, 2200, mm10},
    {u"CustomSize", 9000, 30000, mm10},
};
static_assert(std::size(kPapers) == 72);

}  // namespace

std::u16string paper_Name(SIZE paper, SIZE resolution, bool* landscape) {
    const bool across = paper.cx > paper.cy;
    if (landscape) *landscape = across;
    if (across) {
        std::swap(paper.cx, paper.cy);
        resolution.cy = resolution.cx;
    }
    const char16_t* found = nullptr;
    for (const Paper& p : kPapers) {
        // Table units per inch: 10 tenths of an inch or 254 tenths of a millimetre. At 600 dots
        // per inch Letter becomes 5100 by 6600 and A4, cut to whole dots, 4960 by 7015.
        const int64_t divisor = p.unit == inch10 ? 10 : 254;
        const int64_t w = int64_t{p.width} * resolution.cx / divisor;
        const int64_t h = int64_t{p.height} * resolution.cy / divisor;
        const double dx = static_cast<double>(w - paper.cx), dy = static_cast<double>(h - paper.cy);
        // The loop runs on after a match, so the last entry closer than 100 dots wins and table
        // order matters: an A4 sheet comes back as A4 Small, which has the same size.
        if (static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) < 100) found = p.name;
    }
    if (found) return found;
    // A resolution of 0 has no inches to count.
    const LONG inchesAcross = resolution.cx > 0 ? paper.cx / resolution.cx : 0;
    const LONG inchesDown = resolution.cy > 0 ? paper.cy / resolution.cy : 0;
    // Divisions drop the remainder: 12000 by 12300 dots at 600 per inch are 20 by 20.5 inches and
    // give P20x20.
    return text::format(u"P%dx%d", inchesAcross, inchesDown);
}

}  // namespace TavGraph
