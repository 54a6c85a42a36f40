/*
 * Spreads one content picture over a grid of paper pages and draws the whole sheet with its page
 * borders. The mode, layout, grid, scale and sheet size are inputs; lay_Out() turns them and the
 * content size into m_sheet, from which drawing, placement, hit tests and tiles are answered. A
 * change therefore sets its inputs first, lays out next and notifies last, because the tiles read
 * m_sheet as soon as they are notified. Growing and shrinking try neighbouring grids with the
 * const lay_Out before one is taken over.
 */
#include "TavCommon/CTavTiledPicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TavCommon/CTavTile.h"
#include "TavCommon/CTavTileList.h"
#include "TavCommon/ClippedRender.h"
#include "TavCommon/CommonLog.h"
#include "TavCommon/PictureGeometry.h"
#include "TavCommon/PictureNotify.h"

namespace {

constexpr COLORREF kGrey = 0xC8C8C8;

// The product is taken in 64 bits: 100000 x 100000 is 10000000000, more than a LONG holds.
std::int64_t area_Of(const RECT& r) {
    return std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

void draw_Line(HDC hdc, LONG x0, LONG y0, LONG x1, LONG y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

}  // namespace

CTavTiledPicture::CTavTiledPicture(IResettablePicture* content)
    : ComExtension(content),
      m_blackPen(CreatePen(PS_SOLID, 0, 0)),
      m_greyPen(CreatePen(PS_SOLID, 0, kGrey)),
      m_dottedPen(CreatePen(PS_DOT, 0, kGrey)) {
    m_connections.Create(get_Unknown());
    m_out.Advise(GetNextPicture(), &m_contentSink, IID_IPropertyNotifySink);
    // Usable at once; a content that cannot tell its size yet counts as empty until reset_Picture.
    if (FAILED(read_ContentSize())) m_contentWidth = m_contentHeight = 0;
    lay_Out();
}

CTavTiledPicture::~CTavTiledPicture() = default;

// Both sizes are read into locals first, so a failure on either leaves the old pair together.
HRESULT CTavTiledPicture::read_ContentSize() {
    LONG width = 0, height = 0;
    HRESULT hr = get_Content()->get_Width(&width);
    if (SUCCEEDED(hr)) hr = get_Content()->get_Height(&height);
    if (FAILED(hr)) return hr;
    m_contentWidth = width;
    m_contentHeight = height;
    return S_OK;
}

// Computes what the sheet would be with another grid and changes no member, so change_Grid can
// compare several grids and drop them.
TileSheet CTavTiledPicture::lay_Out(LONG columns, LONG rows) const {
    TileRequest request;
    request.mode = TILE_MODE_GRID;
    request.layout = m_layout;
    request.contentWidth = m_contentWidth;
    request.contentHeight = m_contentHeight;
    request.columns = columns;
    request.rows = rows;
    return compute_TileSheet(request);
}

void CTavTiledPicture::lay_Out() {
    TileRequest request;
    request.mode = m_mode;
    request.layout = m_layout;
    request.contentWidth = m_contentWidth;
    request.contentHeight = m_contentHeight;
    request.columns = m_columns;
    request.rows = m_rows;
    request.scaleX = m_scaleX;
    request.scaleY = m_scaleY;
    request.sheetWidth = m_sheetWidth;
    request.sheetHeight = m_sheetHeight;
    m_sheet = compute_TileSheet(request);
    // The computed grid goes back into the members because the scale and sheet size modes may
    // arrive at a different one; the tile count, the tile index and the next grow or shrink start
    // from it.
    m_columns = m_sheet.columns;
    m_rows = m_sheet.rows;
    // The content may have been replaced since the last layout, so its text interface is asked for
    // again. It stays null when the content has none, and get_String relies on that.
    m_contentText.Reset();
    GetNextPicture()->QueryInterface(IID_PPV_ARGS(&m_contentText));
}

// The member hides the global function of the same name, so the call needs the leading colons.
void CTavTiledPicture::notify_Changed() const {
    ::notify_Changed(m_connections, DISPID_PICTURE);
}

// When the content cannot tell its size, the old sheet stays and no listener is told.
HRESULT CTavTiledPicture::ContentSink::OnChanged(DISPID) {
    const HRESULT hr = owner_.read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr);
    owner_.lay_Out();
    owner_.notify_Changed();
    return S_OK;
}

// The base takes the new content first, since read_ContentSize asks the current content for its
// size and lay_Out needs that size.
HRESULT CTavTiledPicture::reset_Picture(IPicture* content) {
    HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    if (SUCCEEDED(hr)) hr = read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr);
    lay_Out();
    return S_OK;
}

HRESULT CTavTiledPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = m_sheet.width;
    return S_OK;
}

HRESULT CTavTiledPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = m_sheet.height;
    return S_OK;
}

HRESULT CTavTiledPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                 OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                 const RECT* bounds) {
    const TileSheet& s = m_sheet;
    const TileLayout& l = s.layout;
    if (cxSrc == 0 || cySrc == 0 || s.width <= 0 || s.height <= 0) return S_OK;
    // Keeps the clip set below from outlasting this call on the caller's DC.
    CSaveDC saved(hdc);
    const RECT clip{x, y, x + cx, y + cy};
    IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
    const RECT sheet = get_RenderRect(s.width, s.height, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    const LONG deviceWidth = sheet.right - sheet.left, deviceHeight = sheet.bottom - sheet.top;
    // Lines fall on the last pixel of the sheet at its far edges.
    auto lineX = [&](LONG v) { return sheet.left + MulDiv(v, deviceWidth - 1, s.width); };
    auto lineY = [&](LONG v) { return sheet.top + MulDiv(v, deviceHeight - 1, s.height); };
    {
        // Dotted lines mark where a page's paper ends, the black ones further down where a page
        // starts; the two differ where neighbouring pages overlap. These are drawn before the
        // content, which can cover them. The last page is left out, as its end is the sheet's
        // edge.
        CSelectObject pen(hdc, m_dottedPen.get());
        for (LONG c = 0; c + 1 < s.columns; ++c) {
            const LONG edge = lineX(s.page_Left(c) + l.paperWidth);
            draw_Line(hdc, edge, lineY(0), edge, lineY(s.height));
        }
        for (LONG r = 0; r + 1 < s.rows; ++r) {
            const LONG edge = lineY(s.page_Top(r) + l.paperHeight);
            draw_Line(hdc, lineX(0), edge, lineX(s.width), edge);
        }
    }
    // The content rectangle scales by the full device size, not by one less, because its right and
    // bottom edges are exclusive.
    const RECT content{sheet.left + MulDiv(s.content.left, deviceWidth, s.width),
                       sheet.top + MulDiv(s.content.top, deviceHeight, s.height),
                       sheet.left + MulDiv(s.content.right, deviceWidth, s.width),
                       sheet.top + MulDiv(s.content.bottom, deviceHeight, s.height)};
    render_Clipped(get_Content(), hdc, content, clip, m_contentWidth, m_contentHeight, bounds);
    {
        CSelectObject pen(hdc, m_greyPen.get());
        CSelectObject brush(hdc, GetStockObject(NULL_BRUSH));
        // Rectangle leaves out its right and bottom coordinates, so one is added to put the frame
        // on the same pixels as the lines.
        Rectangle(hdc, lineX(s.areaLeft), lineY(s.areaTop), lineX(s.areaLeft + s.areaWidth) + 1,
                  lineY(s.areaTop + s.areaHeight) + 1);
    }
    CSelectObject pen(hdc, m_blackPen.get());
    for (LONG c = 0; c < s.columns; ++c) {
        const LONG start = lineX(s.page_Left(c));
        // LineTo does not draw its end point; the extra pixel closes the corner with the bottom
        // line.
        draw_Line(hdc, start, lineY(0), start, lineY(s.height) + 1);
    }
    draw_Line(hdc, lineX(s.width), lineY(0), lineX(s.width), lineY(s.height) + 1);
    for (LONG r = 0; r < s.rows; ++r) {
        const LONG start = lineY(s.page_Top(r));
        draw_Line(hdc, lineX(0), start, lineX(s.width) + 1, start);
    }
    draw_Line(hdc, lineX(0), lineY(s.height), lineX(s.width) + 1, lineY(s.height));
    return S_OK;
}

// Maps content coordinates to sheet coordinates. Content 10000 wide placed from 1000 to 21000
// gives a scale of 2 and an offset of 1000, so x = 500 lands at 2000.
HRESULT CTavTiledPicture::get_SingleTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    const RECT& c = m_sheet.content;
    // Without content nothing is scaled.
    *transform = XFORM{m_contentWidth > 0 ? static_cast<float>(c.right - c.left) / m_contentWidth : 1.0f,
                       0.0f,
                       0.0f,
                       m_contentHeight > 0 ? static_cast<float>(c.bottom - c.top) / m_contentHeight : 1.0f,
                       static_cast<float>(c.left),
                       static_cast<float>(c.top)};
    return S_OK;
}

HRESULT CTavTiledPicture::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    AddRef();
    return S_OK;
}

// Describes the whole sheet as if it were a single page, with the sheet's size in place of the
// paper's.
HRESULT CTavTiledPicture::get_Placement(PagePlacement* placement) {
    if (!placement) return E_POINTER;
    *placement = PagePlacement{m_sheet.width,   m_sheet.height,    m_sheet.areaLeft,
                               m_sheet.areaTop, m_sheet.areaWidth, m_sheet.areaHeight};
    return S_OK;
}

HRESULT CTavTiledPicture::hit_Test(LONG* column, LONG* row, LONG x, LONG y) {
    if (!column || !row) return E_POINTER;
    return m_sheet.hit_Test(x, y, *column, *row) ? S_OK : E_FAIL;
}

HRESULT CTavTiledPicture::get_TileAt(IPictureTransform** tile, LONG index) {
    if (!tile) return E_POINTER;
    *tile = nullptr;
    // Guards the division and the remainder below against an empty grid.
    if (m_columns <= 0) return E_FAIL;
    // Tiles count row by row: with three columns, index 5 is column 2 of row 1. The range of the
    // index is left to get_Tile's grid check.
    return get_Tile(tile, index % m_columns, index / m_columns);
}

HRESULT CTavTiledPicture::get_Tile(IPictureTransform** tile, LONG column, LONG row) {
    if (!tile) return E_POINTER;
    *tile = nullptr;
    if (!m_sheet.in_Grid(column, row)) return E_FAIL;
    // Tiles are not cached: each call makes a new one, which connects itself to this picture.
    return com::create_object<CTavTile>(tile, this, column, row);
}

HRESULT CTavTiledPicture::get_Tiles(ITileList** tiles) {
    return com::create_object<CTavTileList>(tiles, static_cast<ITiledPicture*>(this));
}

HRESULT CTavTiledPicture::get_Grid(LONG* columns, LONG* rows) {
    if (!columns || !rows) return E_POINTER;
    *columns = m_columns;
    *rows = m_rows;
    return S_OK;
}

HRESULT CTavTiledPicture::get_TileCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = m_columns * m_rows;
    return S_OK;
}

HRESULT CTavTiledPicture::set_GridMode(LONG, LONG) {
    m_mode = TILE_MODE_GRID;
    return S_OK;
}

// Compares the present grid with its neighbours by the area the content would cover, and takes the
// first one above the smallest area. Growing from 2 x 1, with areas of 100 for 2 x 1 and 3 x 1,
// 150 for 2 x 2 and 225 for 3 x 2, passes over the column that gains nothing and picks 2 x 2.
HRESULT CTavTiledPicture::change_Grid(bool grow, const tavlog::SourceLocation& caller) {
    m_mode = TILE_MODE_GRID;
    struct Candidate {
        LONG columns, rows;
        std::int64_t area;
    };
    std::vector<Candidate> candidates{{m_columns, m_rows, area_Of(m_sheet.content)}};
    auto add = [&](LONG columns, LONG rows) {
        // A grid without a column or row shows nothing: it is never chosen.
        const std::int64_t area = columns > 0 && rows > 0 ? area_Of(lay_Out(columns, rows).content) : 0;
        candidates.push_back({columns, rows, area});
    };
    if (grow) {
        add(m_columns + 1, m_rows);
        add(m_columns, m_rows + 1);
        add(m_columns + 1, m_rows + 1);
    } else {
        if (m_columns > 0) add(m_columns - 1, m_rows);
        if (m_rows > 0) add(m_columns, m_rows - 1);
        if (m_columns > 0 && m_rows > 0) add(m_columns - 1, m_rows - 1);
    }
    // The sort must be stable: among equal areas the present grid, entered first, stays ahead, and
    // an added column comes before an added row.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.area < b.area; });
    // Shrinking 1 x 1 offers only grids of area 0 beside the present one, so the search finds the
    // present grid and the call ends in E_FAIL. When all areas are equal, nothing is found.
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.area > candidates.front().area; });
    // The grid it has is no other grid.
    if (chosen == candidates.end() || (chosen->columns == m_columns && chosen->rows == m_rows)) return E_FAIL;
    m_columns = chosen->columns;
    m_rows = chosen->rows;
    const HRESULT hr = read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr, caller);
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::grow_Tiles() {
    // Taking the location here makes a logged failure name the public method, not change_Grid.
    return change_Grid(true, tavlog::SourceLocation::current());
}

HRESULT CTavTiledPicture::shrink_Tiles() {
    return change_Grid(false, tavlog::SourceLocation::current());
}

HRESULT CTavTiledPicture::set_Scale(float horizontal, float vertical) {
    // Written as a negated comparison so that NaN is refused as well as zero and negative scales.
    if (!(horizontal > 0) || !(vertical > 0)) return E_INVALIDARG;
    m_scaleX = horizontal;
    m_scaleY = vertical;
    m_mode = TILE_MODE_SCALE;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::set_SheetSize(LONG width, LONG height) {
    m_sheetWidth = width;
    m_sheetHeight = height;
    m_mode = TILE_MODE_SHEET_SIZE;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::get_Layout(TileLayout* layout) {
    if (!layout) return E_POINTER;
    *layout = m_layout;
    return S_OK;
}

HRESULT CTavTiledPicture::set_Layout(const TileLayout* layout) {
    if (!layout) return E_POINTER;
    // The paper size serves as a divisor when a page is drawn; refusing it here keeps the previous
    // layout in force.
    if (layout->paperWidth <= 0 || layout->paperHeight <= 0) return E_INVALIDARG;
    m_layout = *layout;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // Without a text interface the answer is an empty text with S_FALSE, which SUCCEEDED accepts;
    // a caller that must tell the cases apart has to compare the code.
    if (m_contentText) return m_contentText->get_String(text);
    *text = u"";
    return S_FALSE;
}
