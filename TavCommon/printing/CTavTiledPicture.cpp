/*
 * Lays content out on a grid of overlapping printer pages and draws the whole sheet with its page
 * lines. The settings and the content's size are kept in fields, and lay_Out turns them into
 * sheet_, which then answers for size, rendering, hit tests and placement. A change of the content
 * comes in through contentSink_, which reads the size again, lays out and tells this picture's own
 * listeners. The size must be read before the layout, and the layout finished before listeners are
 * told.
 */
#include "TavCommon/printing/CTavTiledPicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/PictureGeometry.h"
#include "TavCommon/pictures/PictureNotify.h"
#include "TavCommon/printing/CTavTile.h"
#include "TavCommon/printing/CTavTileList.h"
#include "TavCommon/printing/ClippedRender.h"

namespace {

constexpr COLORREF kGrey = 0xC8C8C8;

// Widened before the multiplication: an area of 60000 x 60000, 60 cm square, is 3600000000 and
// would overflow a LONG.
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
      blackPen_(CreatePen(PS_SOLID, 0, 0)),
      greyPen_(CreatePen(PS_SOLID, 0, kGrey)),
      dottedPen_(CreatePen(PS_DOT, 0, kGrey)) {
    // The container comes before the sink is advised, because a change reported by the content
    // ends in notify_Changed, which uses connections_.
    connections_.Create(get_Unknown());
    out_.Advise(GetNextPicture(), &contentSink_, IID_IPropertyNotifySink);
    // Usable at once; a content that cannot tell its size yet counts as empty until reset_Picture.
    if (FAILED(read_ContentSize())) contentWidth_ = contentHeight_ = 0;
    lay_Out();
}

CTavTiledPicture::~CTavTiledPicture() = default;

// Both fields are stored only when both reads succeed, so a failure leaves the former pair and
// never mixes two sizes.
HRESULT CTavTiledPicture::read_ContentSize() {
    LONG width = 0, height = 0;
    HRESULT hr = get_Content()->get_Width(&width);
    if (SUCCEEDED(hr)) hr = get_Content()->get_Height(&height);
    if (FAILED(hr)) return hr;
    contentWidth_ = width;
    contentHeight_ = height;
    return S_OK;
}

// A trial layout for change_Grid: it takes the present page layout and content size but changes no
// field, and is in grid mode whatever mode_ says.
TileSheet CTavTiledPicture::lay_Out(LONG columns, LONG rows) const {
    TileRequest request;
    request.mode = TILE_MODE_GRID;
    request.layout = layout_;
    request.contentWidth = contentWidth_;
    request.contentHeight = contentHeight_;
    request.columns = columns;
    request.rows = rows;
    return compute_TileSheet(request);
}

void CTavTiledPicture::lay_Out() {
    TileRequest request;
    request.mode = mode_;
    request.layout = layout_;
    request.contentWidth = contentWidth_;
    request.contentHeight = contentHeight_;
    request.columns = columns_;
    request.rows = rows_;
    request.scaleX = scaleX_;
    request.scaleY = scaleY_;
    request.sheetWidth = sheetWidth_;
    request.sheetHeight = sheetHeight_;
    sheet_ = compute_TileSheet(request);
    // The sheet's grid is taken back, since in the other modes it is a result and not a setting;
    // change_Grid then starts from it.
    columns_ = sheet_.columns;
    rows_ = sheet_.rows;
    // A replaced content may have another text or none; without one get_String falls back to an
    // empty text.
    contentText_.Reset();
    GetNextPicture()->QueryInterface(IID_PPV_ARGS(&contentText_));
}

void CTavTiledPicture::notify_Changed() const {
    ::notify_Changed(connections_, DISPID_PICTURE);
}

// Reacts to a change of any property, as the id is not looked at. When the size cannot be read,
// the former layout stays and no listener is told.
HRESULT CTavTiledPicture::ContentSink::OnChanged(DISPID) {
    const HRESULT hr = owner_.read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr);
    owner_.lay_Out();
    owner_.notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::reset_Picture(IPicture* content) {
    HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    if (SUCCEEDED(hr)) hr = read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr);
    lay_Out();
    return S_OK;
}

HRESULT CTavTiledPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = sheet_.width;
    return S_OK;
}

HRESULT CTavTiledPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = sheet_.height;
    return S_OK;
}

HRESULT CTavTiledPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                 OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                 const RECT* bounds) {
    const TileSheet& s = sheet_;
    const TileLayout& l = s.layout;
    if (cxSrc == 0 || cySrc == 0 || s.width <= 0 || s.height <= 0) return S_OK;
    CSaveDC saved(hdc);
    const RECT clip{x, y, x + cx, y + cy};
    IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
    const RECT sheet = get_RenderRect(s.width, s.height, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    const LONG deviceWidth = sheet.right - sheet.left, deviceHeight = sheet.bottom - sheet.top;
    // Lines fall on the last pixel of the sheet at its far edges.
    auto lineX = [&](LONG v) { return sheet.left + MulDiv(v, deviceWidth - 1, s.width); };
    // With a sheet drawn 101 pixels high, s.height maps to sheet.top + 100, the last pixel inside;
    // scaling by the full 101 would put the far line outside.
    auto lineY = [&](LONG v) { return sheet.top + MulDiv(v, deviceHeight - 1, s.height); };
    {
        CSelectObject pen(hdc, dottedPen_.get());
        // Pages overlap, so a page's right paper edge lies inside the next page; the last column
        // has no next page and is left out.
        for (LONG c = 0; c + 1 < s.columns; ++c) {
            const LONG edge = lineX(s.page_Left(c) + l.paperWidth);
            draw_Line(hdc, edge, lineY(0), edge, lineY(s.height));
        }
        for (LONG r = 0; r + 1 < s.rows; ++r) {
            const LONG edge = lineY(s.page_Top(r) + l.paperHeight);
            draw_Line(hdc, lineX(0), edge, lineX(s.width), edge);
        }
    }
    // Scaled by the full device size, unlike the lines, because a rectangle's right and bottom are
    // exclusive. The content is drawn over the dotted edges and under the frame and page starts.
    const RECT content{sheet.left + MulDiv(s.content.left, deviceWidth, s.width),
                       sheet.top + MulDiv(s.content.top, deviceHeight, s.height),
                       sheet.left + MulDiv(s.content.right, deviceWidth, s.width),
                       sheet.top + MulDiv(s.content.bottom, deviceHeight, s.height)};
    render_Clipped(get_Content(), hdc, content, clip, contentWidth_, contentHeight_, bounds);
    {
        CSelectObject pen(hdc, greyPen_.get());
        // Without the null brush Rectangle would fill the area and hide the content. It also
        // leaves out its right and bottom edge, hence the + 1.
        CSelectObject brush(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, lineX(s.areaLeft), lineY(s.areaTop), lineX(s.areaLeft + s.areaWidth) + 1,
                  lineY(s.areaTop + s.areaHeight) + 1);
    }
    CSelectObject pen(hdc, blackPen_.get());
    for (LONG c = 0; c < s.columns; ++c) {
        const LONG start = lineX(s.page_Left(c));
        // The + 1 makes up for the end pixel that LineTo leaves out, so the lines meet in the
        // sheet's far corner.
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

HRESULT CTavTiledPicture::get_SingleTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    // For example, a content 10000 wide placed from 3000 to 18000 gets the factor 1.5 and the
    // offset 3000, so its point 2000 lies at 6000 on the sheet.
    const RECT& c = sheet_.content;
    // Without content nothing is scaled.
    *transform = XFORM{contentWidth_ > 0 ? static_cast<float>(c.right - c.left) / contentWidth_ : 1.0f,
                       0.0f,
                       0.0f,
                       contentHeight_ > 0 ? static_cast<float>(c.bottom - c.top) / contentHeight_ : 1.0f,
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

HRESULT CTavTiledPicture::get_Placement(PagePlacement* placement) {
    if (!placement) return E_POINTER;
    *placement = PagePlacement{sheet_.width,   sheet_.height,    sheet_.areaLeft,
                               sheet_.areaTop, sheet_.areaWidth, sheet_.areaHeight};
    return S_OK;
}

HRESULT CTavTiledPicture::hit_Test(LONG* column, LONG* row, LONG x, LONG y) {
    if (!column || !row) return E_POINTER;
    return sheet_.hit_Test(x, y, *column, *row) ? S_OK : E_FAIL;
}

HRESULT CTavTiledPicture::get_TileAt(IPictureTransform** tile, LONG index) {
    if (!tile) return E_POINTER;
    *tile = nullptr;
    // Guards the division below. The index counts from 0: with 3 columns, index 7 is column 1 of
    // row 2.
    if (columns_ <= 0) return E_FAIL;
    return get_Tile(tile, index % columns_, index / columns_);
}

HRESULT CTavTiledPicture::get_Tile(IPictureTransform** tile, LONG column, LONG row) {
    if (!tile) return E_POINTER;
    *tile = nullptr;
    if (!sheet_.in_Grid(column, row)) return E_FAIL;
    return com::create_object<CTavTile>(tile, this, column, row);
}

HRESULT CTavTiledPicture::get_Tiles(ITileList** tiles) {
    return com::create_object<CTavTileList>(tiles, static_cast<ITiledPicture*>(this));
}

HRESULT CTavTiledPicture::get_Grid(LONG* columns, LONG* rows) {
    if (!columns || !rows) return E_POINTER;
    *columns = columns_;
    *rows = rows_;
    return S_OK;
}

HRESULT CTavTiledPicture::get_TileCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = columns_ * rows_;
    return S_OK;
}

HRESULT CTavTiledPicture::set_GridMode(LONG, LONG) {
    mode_ = TILE_MODE_GRID;
    return S_OK;
}

HRESULT CTavTiledPicture::change_Grid(bool grow, const tavlog::SourceLocation& caller) {
    mode_ = TILE_MODE_GRID;
    struct Candidate {
        LONG columns, rows;
        std::int64_t area;
    };
    std::vector<Candidate> candidates{{columns_, rows_, area_Of(sheet_.content)}};
    auto add = [&](LONG columns, LONG rows) {
        // A grid without a column or row shows nothing: it is never chosen.
        const std::int64_t area = columns > 0 && rows > 0 ? area_Of(lay_Out(columns, rows).content) : 0;
        candidates.push_back({columns, rows, area});
    };
    if (grow) {
        add(columns_ + 1, rows_);
        add(columns_, rows_ + 1);
        add(columns_ + 1, rows_ + 1);
    } else {
        if (columns_ > 0) add(columns_ - 1, rows_);
        if (rows_ > 0) add(columns_, rows_ - 1);
        if (columns_ > 0 && rows_ > 0) add(columns_ - 1, rows_ - 1);
    }
    // Ascending, and stable so that among equal areas the grid added first stays first: the
    // present one, then a changed column count, then a changed row count.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.area < b.area; });
    // Picks the first area above the smallest. Growing from 2 x 2 with areas of 100 now, 100 for 3
    // x 2, 120 for 2 x 3 and 150 for 3 x 3 gives 2 x 3. Shrinking 1 x 1 sets three areas of 0
    // against its own, so no other grid is found.
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.area > candidates.front().area; });
    // The grid it has is no other grid.
    if (chosen == candidates.end() || (chosen->columns == columns_ && chosen->rows == rows_)) return E_FAIL;
    columns_ = chosen->columns;
    rows_ = chosen->rows;
    const HRESULT hr = read_ContentSize();
    if (FAILED(hr)) return common::log_Failure("TavTiledPicture", hr, caller);
    lay_Out();
    // Told last, so a listener that asks for the size or grid at once gets the new sheet.
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::grow_Tiles() {
    // The location is taken here so that a logged failure names this method and not change_Grid.
    return change_Grid(true, tavlog::SourceLocation::current());
}

HRESULT CTavTiledPicture::shrink_Tiles() {
    return change_Grid(false, tavlog::SourceLocation::current());
}

HRESULT CTavTiledPicture::set_Scale(float horizontal, float vertical) {
    // Written as negations so that a NaN, for which a comparison with > is false, is refused too.
    if (!(horizontal > 0) || !(vertical > 0)) return E_INVALIDARG;
    scaleX_ = horizontal;
    scaleY_ = vertical;
    mode_ = TILE_MODE_SCALE;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::set_SheetSize(LONG width, LONG height) {
    sheetWidth_ = width;
    sheetHeight_ = height;
    mode_ = TILE_MODE_SHEET_SIZE;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::get_Layout(TileLayout* layout) {
    if (!layout) return E_POINTER;
    *layout = layout_;
    return S_OK;
}

HRESULT CTavTiledPicture::set_Layout(const TileLayout* layout) {
    if (!layout) return E_POINTER;
    if (layout->paperWidth <= 0 || layout->paperHeight <= 0) return E_INVALIDARG;
    layout_ = *layout;
    lay_Out();
    notify_Changed();
    return S_OK;
}

HRESULT CTavTiledPicture::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // The text comes straight from the content. The fallback's S_FALSE still passes SUCCEEDED, so
    // such a caller goes on with an empty text.
    if (contentText_) return contentText_->get_String(text);
    *text = u"";
    return S_FALSE;
}
