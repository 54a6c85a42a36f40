/*
 * Draws the content several times as a grid of equally shrunken copies and reports the size of the
 * resulting sheet. The content size, the grid and the gap are the inputs; recompute_Layout derives
 * the copy and sheet sizes from them and has to run after a change to one of them, because
 * drawing, the size getters and the point conversions use the stored results. Rectangles inside
 * are y down, while picture requests arrive y up.
 */
#include "TavCommon/pictures/CTavNUpPicture.h"

#include <algorithm>

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/PictureNotify.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

// A reversed rectangle counts as empty too, so Render draws nothing for a flipped source or
// target.
bool is_Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

CTavNUpPicture::CTavNUpPicture(IResettablePicture* next) : ComExtension(next) {
    connections_.Create(get_Unknown());
    recompute_Layout();
}

CTavNUpPicture::~CTavNUpPicture() = default;

HRESULT CTavNUpPicture::reset_Picture(IPicture* content) {
    HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    // The held picture is the next one in the chain, so its size is read only after the content
    // has reached it. The layout stays as it was when a step fails.
    if (SUCCEEDED(hr)) hr = GetPicture()->get_Width(&contentWidth_);
    if (SUCCEEDED(hr)) hr = GetPicture()->get_Height(&contentHeight_);
    if (FAILED(hr)) return common::log_Failure("TavNUpPicture", hr);
    recompute_Layout();
    return S_OK;
}

// The larger grid count sets the scale in both directions, which keeps the content's proportions.
// Content of 21000 x 29700 in 2 columns and 1 row gives d = 2, copies spanning 21000 x 14850
// without gaps, and with a gap of 800 a sheet of 21800 x 14850.
void CTavNUpPicture::recompute_Layout() {
    const LONG d = std::max(columns_, rows_);
    copiesWidth_ = MulDiv(contentWidth_, columns_, d);
    copiesHeight_ = MulDiv(contentHeight_, rows_, d);
    sheetWidth_ = copiesWidth_ + (columns_ - 1) * gap_.cx;
    sheetHeight_ = copiesHeight_ + (rows_ - 1) * gap_.cy;
}

// Each edge is rounded from the full span instead of adding up a rounded cell width, so errors do
// not pile up: a span of 100 in 3 columns has the edges 0, 33, 67 and 100 before gaps are added.
RECT CTavNUpPicture::get_Cell(LONG row, LONG column) const {
    RECT cell;
    cell.top = MulDiv(row, copiesHeight_, rows_) + row * gap_.cy;
    cell.bottom = MulDiv(row + 1, copiesHeight_, rows_) + row * gap_.cy;
    cell.left = MulDiv(column, copiesWidth_, columns_) + column * gap_.cx;
    cell.right = MulDiv(column + 1, copiesWidth_, columns_) + column * gap_.cx;
    return cell;
}

HRESULT CTavNUpPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = sheetWidth_;
    return S_OK;
}

HRESULT CTavNUpPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = sheetHeight_;
    return S_OK;
}

HRESULT CTavNUpPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                               OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                               const RECT* bounds) {
    if (cxSrc == 0 || cySrc == 0) return S_OK;
    const LONG W = contentWidth_, H = contentHeight_;
    // The requested part of the sheet, y down from the sheet's top.
    const RECT want{xSrc, sheetHeight_ - ySrc, xSrc + cxSrc, sheetHeight_ - ySrc - cySrc};
    for (LONG r = 0; r < rows_; ++r) {
        for (LONG c = 0; c < columns_; ++c) {
            const RECT cell = get_Cell(r, c);
            if (cell.bottom <= want.top || cell.top >= want.bottom) break;  // the row misses the request
            if (cell.right <= want.left || cell.left >= want.right) continue;
            const RECT part{std::max(cell.left, want.left), std::max(cell.top, want.top),
                            std::min(cell.right, want.right), std::min(cell.bottom, want.bottom)};
            if (is_Empty(part)) continue;
            // A request for the whole sheet has ySrc = sheetHeight_ and cySrc = -sheetHeight_, so
            // -cySrc is the positive height to divide by.
            const RECT device{x + MulDiv(part.left - want.left, cx, cxSrc),
                              y + MulDiv(part.top - want.top, cy, -cySrc),
                              x + MulDiv(part.right - want.left, cx, cxSrc),
                              y + MulDiv(part.bottom - want.top, cy, -cySrc)};
            if (is_Empty(device)) continue;
            const LONG cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
            // The visible part is mapped back to content units, so a copy cut by the request draws
            // only the matching section.
            const RECT source{
                MulDiv(part.left - cell.left, W, cellWidth), MulDiv(part.top - cell.top, H, cellHeight),
                MulDiv(part.right - cell.left, W, cellWidth), MulDiv(part.bottom - cell.top, H, cellHeight)};
            if (is_Empty(source)) continue;
            // State the content changes in the device context must not reach the next copy.
            const int saved = SaveDC(hdc);
            GetPicture()->Render(hdc, device.left, device.top, device.right - device.left,
                                 device.bottom - device.top, source.left, H - source.top,
                                 source.right - source.left, source.top - source.bottom, bounds);
            RestoreDC(hdc, saved);
        }
    }
    return S_OK;
}

HRESULT CTavNUpPicture::get_SingleTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    // The product is formed in float because it could overflow a LONG.
    const float across = static_cast<float>(contentWidth_) * columns_;
    const float down = static_cast<float>(contentHeight_) * rows_;
    // Before there is content nothing is scaled.
    *transform = XFORM{across ? copiesWidth_ / across : 1.0f,
                       0.0f,
                       0.0f,
                       down ? copiesHeight_ / down : 1.0f,
                       static_cast<float>((columns_ - 1) * gap_.cx),
                       static_cast<float>((rows_ - 1) * gap_.cy)};
    return S_OK;
}

HRESULT CTavNUpPicture::page_ToSheet(POINT* sheet, const POINT* page) {
    if (!sheet || !page) return E_POINTER;
    // The size of one copy replaces the content's size. No gap is added, because the first copy
    // starts at the sheet's origin.
    sheet->x = MulDiv(page->x, copiesWidth_ / columns_, contentWidth_);
    sheet->y = MulDiv(page->y, copiesHeight_ / rows_, contentHeight_);
    return S_OK;
}

HRESULT CTavNUpPicture::sheet_ToPage(POINT* page, const POINT* sheet) {
    if (!sheet || !page) return E_POINTER;
    page->x = MulDiv(sheet->x, contentWidth_, copiesWidth_ / columns_);
    page->y = MulDiv(sheet->y, contentHeight_, copiesHeight_ / rows_);
    return S_OK;
}

HRESULT CTavNUpPicture::get_Grid(LONG* columns, LONG* rows) {
    if (!columns || !rows) return E_POINTER;
    *columns = columns_;
    *rows = rows_;
    return S_OK;
}

HRESULT CTavNUpPicture::set_Grid(LONG columns, LONG rows) {
    // The layout and the cells divide by these counts.
    if (columns <= 0 || rows <= 0) return E_INVALIDARG;
    columns_ = columns;
    rows_ = rows;
    recompute_Layout();
    // Sent after the layout, so a listener that asks for the size gets the new one.
    notify_Changed(connections_);
    return S_OK;
}

HRESULT CTavNUpPicture::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    // The caller gets a reference of its own to release.
    AddRef();
    return S_OK;
}

HRESULT CTavNUpPicture::get_Gap(SIZE* gap) {
    if (!gap) return E_POINTER;
    *gap = gap_;
    return S_OK;
}

HRESULT CTavNUpPicture::set_Gap(const SIZE* gap) {
    if (!gap) return E_POINTER;
    gap_ = *gap;
    recompute_Layout();
    notify_Changed(connections_);
    return S_OK;
}
