// The tiled picture: sheet and page geometry in its three modes, tiles and their list, hit tests, growing and
// shrinking the grid, notifications, and tiles that put the picture together again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/printing/TileSheet.h"
#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/picture_support.h"
#include "TavCommon/tests/print_support.h"
#include "platform/gdi/cairo_dc.h"
#include "streams/stringable.h"

// How a failed comparison shows a placement.
void PrintTo(const PagePlacement& p, std::ostream* os) {
    *os << "{" << p.totalWidth << ", " << p.totalHeight << ", " << p.areaLeft << ", " << p.areaTop << ", "
        << p.areaWidth << ", " << p.areaHeight << "}";
}

namespace {

using tavtest::CChangeCounter;
using tavtest::CFakePicture;

// A tiled picture over a content of a given size.
struct Tiled {
    ComPtr<CFakePicture> content;
    ComPtr<ITiledPicture> tiles;
    ComPtr<IResettablePicture> picture;

    LONG width, height;

    explicit Tiled(LONG w = 10000, LONG h = 10000) : width(w), height(h) {
        content = com::make_object<CFakePicture>(w, h);
        EXPECT_EQ(CreateTiledPicture(&tiles, nullptr), S_OK);
        EXPECT_EQ(tiles->get_Picture(&picture), S_OK);
        EXPECT_EQ(picture->reset_Picture(content.Get()), S_OK);
    }
    PagePlacement sheet() const {
        PagePlacement p{};
        EXPECT_EQ(tiles->get_Placement(&p), S_OK);
        return p;
    }
    SIZE grid() const {
        SIZE g{};
        EXPECT_EQ(tiles->get_Grid(&g.cx, &g.cy), S_OK);
        return g;
    }
    PagePlacement placement(LONG column, LONG row) const {
        ComPtr<IPictureTransform> tile;
        PagePlacement p{};
        EXPECT_EQ(tiles->get_Tile(&tile, column, row), S_OK);
        if (tile) {
            EXPECT_EQ(tile->get_Placement(&p), S_OK);
        }
        return p;
    }
    RECT content_Rect() const {
        XFORM t{};
        EXPECT_EQ(picture->get_SingleTransform(&t), S_OK);
        return RECT{static_cast<LONG>(t.eDx), static_cast<LONG>(t.eDy),
                    static_cast<LONG>(t.eDx + t.eM11 * width), static_cast<LONG>(t.eDy + t.eM22 * height)};
    }
};

TEST(PrintTileLayout, DefaultsAreTheFortyBytesOfAnA4LikePage) {
    Tiled t;
    TileLayout layout{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_EQ(t.tiles->get_Layout(&layout), S_OK);
    const LONG expected[10] = {21000, 29000, 1000, 1000, 19000, 27000, 3000, 3000, 3000, 3000};
    ASSERT_EQ(sizeof layout, sizeof expected);
    EXPECT_EQ(std::memcmp(&layout, expected, sizeof expected), 0);
}

// The sheet laid out directly, for the numbers that only the layout shows.
TEST(PrintTileLayout, SheetGeometryByMode) {
    struct Case {
        const char* name;
        TileRequest request;
        LONG columns, rows, width, height, overlapX, overlapY;
        RECT content;
        LONG secondPageLeft;
    };
    auto request = [](LONG mode, LONG w, LONG h, LONG columns, LONG rows, float scale, LONG sheetW,
                      LONG sheetH, TileLayout layout = {}) {
        TileRequest r;
        r.mode = mode;
        r.layout = layout;
        r.contentWidth = w;
        r.contentHeight = h;
        r.columns = columns;
        r.rows = rows;
        r.scaleX = r.scaleY = scale;
        r.sheetWidth = sheetW;
        r.sheetHeight = sheetH;
        return r;
    };
    TileLayout bare;
    bare.marginLeft = bare.marginRight = bare.marginTop = bare.marginBottom = 0;
    // clang-format off
    const Case cases[] = {
        // name, request, columns, rows, sheet width and height, overlaps, content, second page's left
        {"defaults, square content", request(0, 10000, 10000, 1, 1, 1, 0, 0),
         1, 1, 21000, 29000, 2000, 2000, {3000, 7000, 18000, 22000}, 18000},
        {"grid of 2 x 1", request(0, 10000, 10000, 2, 1, 1, 0, 0),
         2, 1, 39000, 29000, 2000, 2000, {8000, 3000, 31000, 26000}, 18000},
        {"sheet size below the paper", request(1, 10000, 10000, 1, 1, 1, 5000, 5000),
         1, 1, 21000, 29000, 2000, 2000, {3000, 7000, 18000, 22000}, 18000},
        // 3 x 3 pages whose overlaps grow until the pages end on the sheet's edges.
        {"sheet size", request(1, 10000, 10000, 1, 1, 1, 50000, 60000),
         3, 3, 50000, 60000, 5500, 12500, {3000, 8000, 47000, 52000}, 14500},
        {"scale", request(2, 40000, 20000, 1, 1, 0.5f, 0, 0),
         2, 1, 26000, 16000, 15000, 2000, {3000, 3000, 23000, 13000}, 5000},
        // A sheet smaller than one page's step still has a page (never zero columns or rows).
        {"scale of a small content", request(2, 100, 100, 1, 1, 1, 0, 0, bare),
         1, 1, 100, 100, 2000, 2000, {0, 0, 100, 100}, 18000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileSheet s = compute_TileSheet(c.request);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.overlapX, c.overlapX);
        EXPECT_EQ(s.overlapY, c.overlapY);
        EXPECT_EQ(s.content.left, c.content.left);
        EXPECT_EQ(s.content.top, c.content.top);
        EXPECT_EQ(s.content.right, c.content.right);
        EXPECT_EQ(s.content.bottom, c.content.bottom);
        EXPECT_EQ(s.page_Left(1), c.secondPageLeft);
        // The last page ends on the sheet's edge in the modes that choose the grid.
        if (c.request.mode != TILE_MODE_GRID && s.columns > 1) {
            EXPECT_EQ(s.page_Left(s.columns - 1) + c.request.layout.paperWidth, s.width);
        }
    }
}

TEST(PrintTiledPicture, DefaultsWithASquareContent) {
    Tiled t;
    EXPECT_EQ(t.sheet(), (PagePlacement{21000, 29000, 3000, 3000, 15000, 23000}));
    const RECT c = t.content_Rect();
    EXPECT_EQ(c.left, 3000);
    EXPECT_EQ(c.top, 7000);
    EXPECT_EQ(c.right, 18000);
    EXPECT_EQ(c.bottom, 22000);
    LONG width = 0, height = 0;
    EXPECT_EQ(t.picture->get_Width(&width), S_OK);
    EXPECT_EQ(t.picture->get_Height(&height), S_OK);
    EXPECT_EQ(width, 21000);
    EXPECT_EQ(height, 29000);
    EXPECT_EQ(t.placement(0, 0), (PagePlacement{21000, 29000, 3000, 3000, 15000, 23000}));
}

TEST(PrintTiledPicture, TwoColumnsSplitTheSheetBetweenTheirPages) {
    Tiled t;
    // With a square content one more column is the next larger picture.
    ASSERT_EQ(t.tiles->grow_Tiles(), S_OK);
    EXPECT_EQ(t.grid().cx, 2);
    EXPECT_EQ(t.grid().cy, 1);
    EXPECT_EQ(t.sheet().totalWidth, 39000);
    EXPECT_EQ(t.placement(0, 0), (PagePlacement{21000, 29000, 3000, 3000, 16000, 23000}));
    EXPECT_EQ(t.placement(1, 0), (PagePlacement{21000, 29000, 1000, 3000, 17000, 23000}));
    // The second page's printable part starts at 19000: points before it belong to the first page.
    const struct {
        LONG x, y;
        HRESULT hr;
        LONG column, row;
    } hits[] = {{0, 100, E_FAIL, -1, 0},      {1, 100, S_OK, 0, 0},      {18999, 100, S_OK, 0, 0},
                {19000, 100, S_OK, 0, 0},     {19001, 100, S_OK, 1, 0},  {38999, 28999, S_OK, 1, 0},
                {39000, 100, E_FAIL, -1, -1}, {100, -1, E_FAIL, -1, -1}, {-5, 100, E_FAIL, -1, -1}};
    for (const auto& h : hits) {
        LONG column = 7, row = 7;
        EXPECT_EQ(t.tiles->hit_Test(&column, &row, h.x, h.y), h.hr) << h.x << ", " << h.y;
        EXPECT_EQ(column, h.column) << h.x << ", " << h.y;
        EXPECT_EQ(row, h.row) << h.x << ", " << h.y;
    }
}

TEST(PrintTiledPicture, SettersCheckTheirArgumentsAndTellListeners) {
    Tiled t;
    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(t.tiles.Get()));
    EXPECT_EQ(t.tiles->set_Scale(0.0f, 1.0f), E_INVALIDARG);
    EXPECT_EQ(t.tiles->set_Scale(1.0f, -1.0f), E_INVALIDARG);
    TileLayout noPaper;
    noPaper.paperWidth = 0;
    EXPECT_EQ(t.tiles->set_Layout(&noPaper), E_INVALIDARG);
    EXPECT_TRUE(counter.changes.empty());

    EXPECT_EQ(t.tiles->set_SheetSize(5000, 5000), S_OK);
    EXPECT_EQ(t.sheet().totalWidth, 21000);
    EXPECT_EQ(t.grid().cx, 1);
    EXPECT_EQ(t.tiles->set_Scale(2.0f, 2.0f), S_OK);
    EXPECT_EQ(t.sheet().areaWidth, 20000);
    TileLayout layout;
    layout.marginLeft = 500;
    EXPECT_EQ(t.tiles->set_Layout(&layout), S_OK);
    EXPECT_EQ(t.sheet().areaLeft, 500);
    // Grid mode keeps the grid and tells nobody; a new content is no change either.
    EXPECT_EQ(t.tiles->set_GridMode(5, 5), S_OK);
    EXPECT_EQ(t.picture->reset_Picture(t.content.Get()), S_OK);
    EXPECT_EQ(counter.changes, (std::vector<DISPID>{DISPID_PICTURE, DISPID_PICTURE, DISPID_PICTURE}));
}

TEST(PrintTiledPicture, ThreeByTwoGridListsItsTilesRowByRow) {
    Tiled t;
    // A sheet of three pages across and two down, then kept as a grid.
    ASSERT_EQ(t.tiles->set_SheetSize(50000, 40000), S_OK);
    ASSERT_EQ(t.tiles->set_GridMode(0, 0), S_OK);
    LONG count = 0;
    EXPECT_EQ(t.tiles->get_TileCount(&count), S_OK);
    EXPECT_EQ(count, 6);

    ComPtr<ITileList> list;
    ASSERT_EQ(t.tiles->get_Tiles(&list), S_OK);
    int items = 0;
    EXPECT_EQ(list->get_Count(&items), S_OK);
    EXPECT_EQ(items, 6);
    ComPtr<IPictureTransform> item;
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(7, &item), E_FAIL);
    EXPECT_FALSE(item);
    // The third item is column 2 of row 0.
    ASSERT_EQ(list->get_Item(3, &item), S_OK);
    PagePlacement third{};
    ASSERT_EQ(item->get_Placement(&third), S_OK);
    EXPECT_EQ(third, t.placement(2, 0));

    ComPtr<IEnumTiles> tiles;
    ASSERT_EQ(list->get_Enum(&tiles), S_OK);
    IPictureTransform* fetched[16] = {};
    ULONG n = 0;
    EXPECT_EQ(tiles->Next(16, fetched, &n), S_FALSE);
    ASSERT_EQ(n, 6u);
    for (ULONG i = 0; i < n; ++i) {
        PagePlacement p{};
        fetched[i]->get_Placement(&p);
        EXPECT_EQ(p, t.placement(static_cast<LONG>(i % 3), static_cast<LONG>(i / 3))) << "item " << i;
        fetched[i]->Release();
    }
    EXPECT_EQ(tiles->Reset(), S_OK);
    EXPECT_EQ(tiles->Skip(5), S_OK);
    EXPECT_EQ(tiles->Skip(2), S_FALSE);

    ComPtr<IPictureTransform> outside;
    EXPECT_EQ(t.tiles->get_Tile(&outside, 3, 0), E_FAIL);
    EXPECT_EQ(t.tiles->get_Tile(&outside, 0, -1), E_FAIL);
    EXPECT_EQ(t.tiles->get_TileAt(&outside, 6), E_FAIL);
    EXPECT_FALSE(outside);
    EXPECT_EQ(t.tiles->get_TileAt(&outside, 4), S_OK);
}

TEST(PrintTiledPicture, GrowingAndShrinkingChooseTheNextContentSize) {
    Tiled t;
    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(t.tiles.Get()));
    ASSERT_EQ(t.tiles->grow_Tiles(), S_OK);
    EXPECT_EQ(t.grid().cx, 2);
    ASSERT_EQ(t.tiles->shrink_Tiles(), S_OK);
    EXPECT_EQ(t.grid().cx, 1);
    EXPECT_EQ(t.grid().cy, 1);
    EXPECT_EQ(counter.changes.size(), 2u);
    // Nothing is smaller than one page: the grid stays and nobody is told.
    EXPECT_EQ(t.tiles->shrink_Tiles(), E_FAIL);
    EXPECT_EQ(t.grid().cx, 1);
    EXPECT_EQ(t.grid().cy, 1);
    EXPECT_EQ(counter.changes.size(), 2u);
}

TEST(PrintTiledPicture, ShrinkingNeverLeavesAGridWithoutColumnsOrRows) {
    // A tall content whose one-unit-wide sheet without columns would still show more than the others.
    Tiled t(1000, 100000);
    EXPECT_EQ(t.tiles->shrink_Tiles(), E_FAIL);
    EXPECT_EQ(t.grid().cx, 1);
    EXPECT_EQ(t.grid().cy, 1);
    LONG count = 0;
    t.tiles->get_TileCount(&count);
    EXPECT_EQ(count, 1);
}

TEST(PrintTiledPicture, GrowingFailsWhenNoGridChangesTheContent) {
    Tiled t(0, 0);
    EXPECT_EQ(t.tiles->grow_Tiles(), E_FAIL);
    EXPECT_EQ(t.grid().cx, 1);
    EXPECT_EQ(t.grid().cy, 1);
}

TEST(PrintTiledPicture, FacesTitleAndTransform) {
    Tiled t;
    ComPtr<IPictureTransform> transform;
    ComPtr<IResettablePicture> resettable;
    ComPtr<IStringable> title;
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(t.tiles->QueryInterface(IID_PPV_ARGS(&transform)), S_OK);
    EXPECT_EQ(transform.Get(), static_cast<IPictureTransform*>(t.tiles.Get()));
    EXPECT_EQ(t.tiles->QueryInterface(IID_PPV_ARGS(&resettable)), S_OK);
    EXPECT_EQ(t.tiles->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ASSERT_EQ(t.tiles->QueryInterface(IID_PPV_ARGS(&title)), S_OK);
    // The content has no title of its own.
    const char16_t* text = nullptr;
    EXPECT_EQ(title->get_String(&text), S_FALSE);
    EXPECT_EQ(std::u16string(text), u"");
    XFORM x{};
    ASSERT_EQ(t.picture->get_SingleTransform(&x), S_OK);
    EXPECT_FLOAT_EQ(x.eM11, 1.5f);
    EXPECT_FLOAT_EQ(x.eM22, 1.5f);
    EXPECT_FLOAT_EQ(x.eDx, 3000.0f);
    EXPECT_FLOAT_EQ(x.eDy, 7000.0f);
}

TEST(PrintTiledPicture, TilesFollowTheSheet) {
    Tiled t;
    ASSERT_EQ(t.tiles->grow_Tiles(), S_OK);
    ComPtr<IPictureTransform> tile;
    ASSERT_EQ(t.tiles->get_Tile(&tile, 1, 0), S_OK);
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(tile->get_Picture(&picture), S_OK);
    SHORT type = -1;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    LONG width = 0;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(width, 21000);

    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(tile.Get()));
    TileLayout layout;
    layout.marginRight = 4000;
    ASSERT_EQ(t.tiles->set_Layout(&layout), S_OK);
    EXPECT_EQ(counter.changes, std::vector<DISPID>{DISPID_PICTURE});
    PagePlacement p{};
    ASSERT_EQ(tile->get_Placement(&p), S_OK);
    EXPECT_EQ(p.areaWidth, 21000 - 4000 - 1000);
    // Out of the grid the tile has no content type.
    ASSERT_EQ(t.tiles->shrink_Tiles(), S_OK);
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_NONE);
}

TEST(PrintTiledPicture, ContentChangesReachTheSheetAndItsTiles) {
    auto content = com::make_object<CFakePicture>(1000, 500);
    ComPtr<INUpPicture> nup;
    ASSERT_EQ(CreateNUpPicture(&nup, nullptr), S_OK);
    ComPtr<IResettablePicture> nupPicture;
    ASSERT_EQ(nup->get_Picture(&nupPicture), S_OK);
    ASSERT_EQ(nupPicture->reset_Picture(content.Get()), S_OK);
    ComPtr<ITiledPicture> tiles;
    ASSERT_EQ(CreateTiledPicture(&tiles, nupPicture.Get()), S_OK);
    ComPtr<IPictureTransform> tile;
    ASSERT_EQ(tiles->get_Tile(&tile, 0, 0), S_OK);
    CChangeCounter sheetCounter, tileCounter;
    ASSERT_TRUE(sheetCounter.advise(tiles.Get()));
    ASSERT_TRUE(tileCounter.advise(tile.Get()));
    XFORM before{}, after{};
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(tiles->get_Picture(&picture), S_OK);
    picture->get_SingleTransform(&before);

    // Two copies side by side make the content wide and flat.
    ASSERT_EQ(nup->set_Grid(2, 1), S_OK);
    EXPECT_EQ(sheetCounter.changes, std::vector<DISPID>{DISPID_PICTURE});
    EXPECT_EQ(tileCounter.changes, std::vector<DISPID>{DISPID_PICTURE});
    picture->get_SingleTransform(&after);
    EXPECT_NE(before.eDy, after.eDy);
}

TEST(PrintTiledPicture, SheetAndTilesDrawPagesLinesAndCuts) {
    Tiled t;
    ASSERT_EQ(t.tiles->grow_Tiles(), S_OK);  // 2 x 1: a sheet of 39000 x 29000 with the content at 8000-31000
    const COLORREF red = RGB(200, 0, 0), black = 0, grey = 0xC8C8C8, white = 0xFFFFFF;

    // The sheet at one pixel per millimetre: lines fall at v * 389 / 39000 across and v * 289 / 29000 down.
    tavtest::ImageDc sheet(390, 290);
    ASSERT_EQ(t.picture->Render(sheet.dc, 0, 0, 390, 290, 0, 29000, 39000, -29000, nullptr), S_OK);
    const struct {
        int x, y;
        COLORREF colour;
        const char* what;
    } sheetPixels[] = {{100, 100, red, "content"},
                       {180, 100, black, "second page's start"},
                       {0, 100, black, "first page's start"},
                       {389, 100, black, "sheet's right edge"},
                       {30, 150, grey, "area's left edge"},
                       {50, 150, white, "area without content"},
                       {100, 289, black, "sheet's bottom edge"}};
    for (const auto& p : sheetPixels)
        EXPECT_EQ(sheet.pixel(p.x, p.y), p.colour) << p.what;

    // The second page: printable from 1000, its part of the sheet from 1000 (the cut), the content up to
    // 13000.
    ComPtr<IPictureTransform> tile;
    ASSERT_EQ(t.tiles->get_Tile(&tile, 1, 0), S_OK);
    ComPtr<IResettablePicture> page;
    ASSERT_EQ(tile->get_Picture(&page), S_OK);
    tavtest::ImageDc image(210, 290);
    ASSERT_EQ(page->Render(image.dc, 0, 0, 210, 290, 0, 29000, 21000, -29000, nullptr), S_OK);
    const struct {
        int x, y;
        COLORREF colour;
        const char* what;
    } pagePixels[] = {{5, 150, white, "unprintable margin blanked"},
                      {10, 150, black, "cut line"},
                      {50, 150, red, "content"},
                      {200, 150, white, "after the content"},
                      {0, 150, black, "page outline"},
                      {100, 289, black, "page outline"}};
    for (const auto& p : pagePixels)
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.what;
}

// The tiles of a metafile, each rendered on its own page as a PNG file, together show the picture as it is
// rendered once on the whole sheet.
TEST(PrintTiledPicture, TilesOfAMetafilePutThePictureTogetherAgain) {
    ComPtr<IPicture> emf;
    ASSERT_EQ(
        CreatePictureFromFile(&emf, text::from_Utf8(tavtest::testdata("emf/test-001.emf").string()).c_str()),
        S_OK);
    ComPtr<ITiledPicture> tiles;
    ASSERT_EQ(CreateTiledPicture(&tiles, nullptr), S_OK);
    ComPtr<IResettablePicture> sheet;
    ASSERT_EQ(tiles->get_Picture(&sheet), S_OK);
    ASSERT_EQ(sheet->reset_Picture(emf.Get()), S_OK);
    // A 2 x 2 sheet; one pixel is one millimetre.
    ASSERT_EQ(tiles->set_SheetSize(39000, 55000), S_OK);
    LONG columns = 0, rows = 0;
    tiles->get_Grid(&columns, &rows);
    ASSERT_EQ(columns, 2);
    ASSERT_EQ(rows, 2);
    constexpr LONG kUnits = 100;
    const int sheetWidth = 390, sheetHeight = 550;

    // The picture once, where the sheet puts it.
    LONG W = 0, H = 0;
    emf->get_Width(&W);
    emf->get_Height(&H);
    XFORM place{};
    ASSERT_EQ(sheet->get_SingleTransform(&place), S_OK);
    tavtest::ImageDc whole(sheetWidth, sheetHeight);
    auto pixels = [&](double units) { return static_cast<LONG>(std::lround(units / kUnits)); };
    const LONG left = pixels(place.eDx), top = pixels(place.eDy);
    const LONG right = pixels(place.eDx + place.eM11 * W), bottom = pixels(place.eDy + place.eM22 * H);
    ASSERT_EQ(emf->Render(whole.dc, left, top, right - left, bottom - top, 0, H, W, -H, nullptr), S_OK);

    // Every tile on a page of its own, saved and read back; the part of the page that belongs to the tile is
    // copied to where it lies on the sheet (a pixel off the cut lines).
    tavtest::TempFolder folder;
    tavtest::ImageDc together(sheetWidth, sheetHeight), expected(sheetWidth, sheetHeight);
    for (LONG row = 0; row < rows; ++row)
        for (LONG column = 0; column < columns; ++column) {
            ComPtr<IPictureTransform> tile;
            ASSERT_EQ(tiles->get_Tile(&tile, column, row), S_OK);
            ComPtr<IResettablePicture> page;
            ASSERT_EQ(tile->get_Picture(&page), S_OK);
            PagePlacement p{};
            ASSERT_EQ(tile->get_Placement(&p), S_OK);
            tavtest::ImageDc image(p.totalWidth / kUnits, p.totalHeight / kUnits);
            ASSERT_EQ(page->Render(image.dc, 0, 0, p.totalWidth / kUnits, p.totalHeight / kUnits, 0,
                                   p.totalHeight, p.totalWidth, -p.totalHeight, nullptr),
                      S_OK);
            const std::string png =
                folder.path("tile-" + std::to_string(column) + "-" + std::to_string(row) + ".png");
            ASSERT_TRUE(gdi::write_Png(image.bitmap, png.c_str()));
            cairo_surface_t* saved = cairo_image_surface_create_from_png(png.c_str());
            ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);

            // Where the page lies on the sheet: the sheet's own layout of its pages.
            const LONG originX = column * (21000 - 2000 - 1000) / kUnits,
                       originY = row * (29000 - 2000 - 1000) / kUnits;
            const int x0 = p.areaLeft / kUnits + 2, y0 = p.areaTop / kUnits + 2;
            const int x1 = (p.areaLeft + p.areaWidth) / kUnits - 2,
                      y1 = (p.areaTop + p.areaHeight) / kUnits - 2;
            for (cairo_surface_t* target : {together.surface(), expected.surface()}) {
                cairo_t* cr = cairo_create(target);
                cairo_rectangle(cr, originX + x0, originY + y0, x1 - x0, y1 - y0);
                cairo_clip(cr);
                if (target == together.surface())
                    cairo_set_source_surface(cr, saved, originX, originY);
                else
                    cairo_set_source_surface(cr, whole.surface(), 0, 0);
                cairo_paint(cr);
                cairo_destroy(cr);
            }
            cairo_surface_destroy(saved);
        }
    const tavtest::Difference d = tavtest::compare(together.surface(), expected.surface());
    ASSERT_TRUE(d.sizeMatches);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LT(d.badShare, 0.005);
    // The picture is really there: the compared parts are not blank.
    const tavtest::Difference blank =
        tavtest::compare(expected.surface(), tavtest::ImageDc(sheetWidth, sheetHeight).surface());
    EXPECT_GT(blank.badShare, 0.01);
}

}  // namespace
