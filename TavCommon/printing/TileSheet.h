// The layout of a tiled picture's sheet: how many printer pages it takes, how they overlap, where the content
// lies on it and which part of every page belongs to it. Lengths are in 1/100 mm, the sheet's y axis points
// down from its top.
#pragma once

#include "TavCommon/printing/ITiledPicture.h"

// What a sheet is laid out from.
struct TileRequest {
    LONG mode = TILE_MODE_GRID;
    TileLayout layout;
    LONG contentWidth = 0;
    LONG contentHeight = 0;
    LONG columns = 1;  // the grid of mode 0
    LONG rows = 1;
    float scaleX = 1.0f;  // the scale of mode 2
    float scaleY = 1.0f;
    LONG sheetWidth = 0;  // the requested sheet of mode 1
    LONG sheetHeight = 0;
};

struct TileSheet {
    TileLayout layout;  // with the margins the sheet could keep
    LONG columns = 1;
    LONG rows = 1;
    LONG overlapX = 0;
    LONG overlapY = 0;
    LONG width = 0;
    LONG height = 0;
    LONG areaLeft = 0;
    LONG areaTop = 0;
    LONG areaWidth = 0;
    LONG areaHeight = 0;
    RECT content{0, 0, 0, 0};  // the content's rectangle

    // Where page column c and page row r start on the sheet.
    LONG page_Left(LONG column) const;
    LONG page_Top(LONG row) const;
    bool in_Grid(LONG column, LONG row) const {
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
    // The part of a page that belongs to the sheet's area alone (the rest overlaps its neighbours or is
    // margin).
    PagePlacement get_Placement(LONG column, LONG row) const;
    // The page under a point: false outside the sheet (-1, -1) and for a point in no page (x = 0 or y = 0).
    bool hit_Test(LONG x, LONG y, LONG& column, LONG& row) const;
};

TileSheet compute_TileSheet(const TileRequest& request);
