#include "TavCommon/printing/TileSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/text/text.h"

namespace {

// A sheet longer than a kilometre is no sheet but an overflow.
constexpr std::int64_t kLongestSheet = 100'000'000;

LONG clamp_Length(std::int64_t length) {
    return static_cast<LONG>(std::clamp<std::int64_t>(length, -kLongestSheet, kLongestSheet));
}

// The overlap of neighbouring pages: at least 2 cm, at least the unprintable margin, and less than the
// page minus its unprintable start.
LONG get_Overlap(LONG paper, LONG printable, LONG printableStart) {
    LONG overlap = std::max<LONG>(2000, paper - printable - printableStart);
    if (paper - printableStart - overlap <= 0) overlap = paper - printableStart - 1;
    return overlap;
}

// The pages that cover a sheet length, at least one, and the overlap grown so they cover it exactly.
void fit_Pages(LONG sheet, LONG paper, LONG printableStart, LONG& pages, LONG& overlap) {
    const std::int64_t g = static_cast<std::int64_t>(overlap) + printableStart;
    const std::int64_t step = paper - g;  // at least 1 (get_Overlap)
    pages = static_cast<LONG>(std::max<std::int64_t>(1, (sheet - 2 * g + paper - 1) / step));
    if (pages > 1)
        overlap += clamp_Length((pages * std::int64_t{paper} - g * (pages - 1) - sheet) / (pages - 1));
}

// Margins that leave at least one unit of the sheet.
void fit_Margins(LONG sheet, LONG& first, LONG& second) {
    if (sheet < std::int64_t{first} + second + 1) first = second = (sheet - 1) / 2;
}

}  // namespace

TileSheet compute_TileSheet(const TileRequest& request) {
    TileSheet s;
    s.layout = request.layout;
    TileLayout& l = s.layout;
    s.columns = request.columns;
    s.rows = request.rows;
    s.overlapX = get_Overlap(l.paperWidth, l.printableWidth, l.printableLeft);
    s.overlapY = get_Overlap(l.paperHeight, l.printableHeight, l.printableTop);

    switch (request.mode) {
        case TILE_MODE_SHEET_SIZE:
            s.width = std::max(l.paperWidth, request.sheetWidth);
            s.height = std::max(l.paperHeight, request.sheetHeight);
            fit_Margins(s.width, l.marginLeft, l.marginRight);
            fit_Margins(s.height, l.marginTop, l.marginBottom);
            s.areaWidth = s.width - l.marginRight - l.marginLeft;
            s.areaHeight = s.height - l.marginBottom - l.marginTop;
            break;
        case TILE_MODE_SCALE:
            s.areaWidth = clamp_Length(static_cast<std::int64_t>(std::clamp<double>(
                std::trunc(double{request.scaleX} * request.contentWidth), 0, kLongestSheet)));
            s.areaHeight = clamp_Length(static_cast<std::int64_t>(std::clamp<double>(
                std::trunc(double{request.scaleY} * request.contentHeight), 0, kLongestSheet)));
            s.width = clamp_Length(std::int64_t{s.areaWidth} + l.marginLeft + l.marginRight);
            s.height = clamp_Length(std::int64_t{s.areaHeight} + l.marginTop + l.marginBottom);
            break;
        default: {
            const std::int64_t stepX = std::int64_t{s.overlapX} + l.printableLeft;
            const std::int64_t stepY = std::int64_t{s.overlapY} + l.printableTop;
            s.width = clamp_Length(std::int64_t{s.columns} * l.paperWidth - stepX * (s.columns - 1));
            s.height = clamp_Length(std::int64_t{s.rows} * l.paperHeight - stepY * (s.rows - 1));
            s.areaWidth = s.width - l.marginRight - l.marginLeft;
            s.areaHeight = s.height - l.marginBottom - l.marginTop;
            break;
        }
    }
    s.areaLeft = l.marginLeft;
    s.areaTop = l.marginTop;
    if (request.mode == TILE_MODE_SHEET_SIZE || request.mode == TILE_MODE_SCALE) {
        fit_Pages(s.width, l.paperWidth, l.printableLeft, s.columns, s.overlapX);
        fit_Pages(s.height, l.paperHeight, l.printableTop, s.rows, s.overlapY);
    }
    if (s.areaWidth <= 0) {
        s.areaWidth = 1;
        s.areaLeft = (s.width - 1) / 2;
    }
    if (s.areaHeight <= 0) {
        s.areaHeight = 1;
        s.areaTop = (s.height - 1) / 2;
    }

    // The content fills the area in one direction without distortion, centred in the other.
    const LONG W = request.contentWidth, H = request.contentHeight;
    LONG width = 0, height = 0;
    if (W > 0 && H > 0) {
        if (s.areaWidth < MulDiv(s.areaHeight, W, H)) {
            width = s.areaWidth;
            height = MulDiv(s.areaWidth, H, W);
        } else {
            width = MulDiv(s.areaHeight, W, H);
            height = s.areaHeight;
        }
    }
    s.content.left = s.areaLeft + (s.areaWidth - width) / 2;
    s.content.right = s.content.left + width;
    s.content.top = s.areaTop + (s.areaHeight - height) / 2;
    s.content.bottom = s.content.top + height;
    return s;
}

LONG TileSheet::page_Left(LONG column) const {
    return clamp_Length(std::int64_t{column} * (layout.paperWidth - overlapX - layout.printableLeft));
}

LONG TileSheet::page_Top(LONG row) const {
    return clamp_Length(std::int64_t{row} * (layout.paperHeight - overlapY - layout.printableTop));
}

PagePlacement TileSheet::get_Placement(LONG column, LONG row) const {
    PagePlacement p;
    p.totalWidth = layout.paperWidth;
    p.totalHeight = layout.paperHeight;
    p.areaLeft = column > 0 ? layout.printableLeft : layout.marginLeft;
    p.areaTop = row > 0 ? layout.printableTop : layout.marginTop;
    p.areaWidth = layout.paperWidth - (column == columns - 1 ? layout.marginRight : overlapX) - p.areaLeft;
    p.areaHeight = layout.paperHeight - (row == rows - 1 ? layout.marginBottom : overlapY) - p.areaTop;
    return p;
}

namespace {

// The number of page starts strictly before a position, minus one: the page the position lies in, -1 for
// none. Page c > 0 starts at the printable start of its paper.
LONG find_Page(LONG position, LONG pages, LONG printableStart, LONG step) {
    auto start = [&](LONG page) {
        return page == 0 ? std::int64_t{0} : printableStart + std::int64_t{page} * step;
    };
    LONG low = 0, high = pages;  // the first page that starts at or after the position lies in [low, high]
    while (low < high) {
        const LONG middle = low + (high - low) / 2;
        if (start(middle) < position)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}

}  // namespace

bool TileSheet::hit_Test(LONG x, LONG y, LONG& column, LONG& row) const {
    if (x < 0 || x >= width || y < 0 || y >= height) {
        column = row = -1;
        return false;
    }
    column = find_Page(x, columns, layout.printableLeft, layout.paperWidth - overlapX - layout.printableLeft);
    row = find_Page(y, rows, layout.printableTop, layout.paperHeight - overlapY - layout.printableTop);
    return in_Grid(column, row);
}
