// A picture laid out on a sheet of printer pages glued together, and the pages (tiles) it is cut into. All
// lengths are in 1/100 mm.
#pragma once

#include "TavCommon/pictures/IResettablePicture.h"

// The page description of a tiled picture: the printer's paper and printable area (as the printer reports
// them), then the margins of the sheet.
struct TileLayout {
    LONG paperWidth = 21000;
    LONG paperHeight = 29000;
    LONG printableLeft = 1000;
    LONG printableTop = 1000;
    LONG printableWidth = 19000;
    LONG printableHeight = 27000;
    LONG marginLeft = 3000;
    LONG marginRight = 3000;
    LONG marginTop = 3000;
    LONG marginBottom = 3000;
    bool operator==(const TileLayout&) const = default;
};
static_assert(sizeof(TileLayout) == 40, "the layout is stored and exchanged as 40 bytes");

// Where a picture places its content: the total size and the area within it.
struct PagePlacement {
    LONG totalWidth;
    LONG totalHeight;
    LONG areaLeft;
    LONG areaTop;
    LONG areaWidth;
    LONG areaHeight;
    bool operator==(const PagePlacement&) const = default;
};

// A picture that places another picture: a tile of a sheet, the sheet itself or a print job.
struct IPictureTransform : IUnknown {
    TAV_INTERFACE(IPictureTransform, IUnknown, "60EF2BAD-5725-4455-BDD1-118A3F7223D7")
    // The picture with a reference; E_INVALIDARG when there is none.
    virtual HRESULT get_Picture(IResettablePicture** picture) = 0;
    virtual HRESULT get_Placement(PagePlacement* placement) = 0;
};

struct IEnumTiles : IUnknown {
    TAV_INTERFACE(IEnumTiles, IUnknown, "8ECF00D0-8AFF-43E6-88F7-12E0E44D4C8A")
    virtual HRESULT Next(ULONG count, IPictureTransform** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumTiles** out) = 0;
};

// The tiles of a sheet row by row, with the shape of the system's object lists; items count from 1.
struct ITileList : IUnknown {
    TAV_INTERFACE(ITileList, IUnknown, "6844C674-9F34-4736-9620-69773FD3D90A")
    virtual HRESULT get_Count(int* count) = 0;
    // E_FAIL outside 1 to the count.
    virtual HRESULT get_Item(int index, IPictureTransform** item) = 0;
    virtual HRESULT get_Enum(IEnumTiles** out) = 0;
};

// The sheet. Its size follows one of three modes: a given grid of pages (0), a given sheet size (1) or a
// given scale of the content (2). Every setter lays the sheet out again and tells the listeners.
struct ITiledPicture : IPictureTransform {
    TAV_INTERFACE(ITiledPicture, IPictureTransform, "D288FE3F-F414-4FBD-A14F-81A8AF7A10BE")
    // The page under a sheet point: (-1, -1) and E_FAIL outside the sheet, E_FAIL for a point in no page.
    virtual HRESULT hit_Test(LONG* column, LONG* row, LONG x, LONG y) = 0;
    // The tile of an index counted row by row.
    virtual HRESULT get_TileAt(IPictureTransform** tile, LONG index) = 0;
    // A new tile; E_FAIL and null outside the grid.
    virtual HRESULT get_Tile(IPictureTransform** tile, LONG column, LONG row) = 0;
    virtual HRESULT get_Tiles(ITileList** tiles) = 0;
    virtual HRESULT get_Grid(LONG* columns, LONG* rows) = 0;
    virtual HRESULT get_TileCount(LONG* count) = 0;
    // Grid mode with the grid as it is; the arguments are not used.
    virtual HRESULT set_GridMode(LONG columns, LONG rows) = 0;
    // The next larger or smaller grid that changes the content's size; E_FAIL when there is none.
    virtual HRESULT grow_Tiles() = 0;
    virtual HRESULT shrink_Tiles() = 0;
    // E_INVALIDARG unless both are above 0.
    virtual HRESULT set_Scale(float horizontal, float vertical) = 0;
    virtual HRESULT set_SheetSize(LONG width, LONG height) = 0;
    virtual HRESULT get_Layout(TileLayout* layout) = 0;
    virtual HRESULT set_Layout(const TileLayout* layout) = 0;
};

inline constexpr const IID& IID_IPictureTransform = IPictureTransform::tav_iid;
inline constexpr const IID& IID_IEnumTiles = IEnumTiles::tav_iid;
inline constexpr const IID& IID_ITileList = ITileList::tav_iid;
inline constexpr const IID& IID_ITiledPicture = ITiledPicture::tav_iid;

// Tiled picture modes.
inline constexpr LONG TILE_MODE_GRID = 0;
inline constexpr LONG TILE_MODE_SHEET_SIZE = 1;
inline constexpr LONG TILE_MODE_SCALE = 2;
