/*
 * Shows one picture as a grid of equal copies on a single sheet. The content's size, the grid and
 * the gap are the inputs; recompute_Layout turns them into the cached sheet and copy sizes, and
 * has to run after any of them changes. Render then walks the cells from get_Cell, cuts each
 * against the requested part of the sheet and lets the content picture draw the matching piece.
 * Sizes are in HIMETRIC, and cells are measured downwards from the top of the sheet.
 */
#include "TavCommon/CTavNUpPicture.h"

#include <algorithm>

#include "TavCommon/CommonLog.h"
#include "TavCommon/PictureNotify.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

// Counts inverted rectangles as empty too, which Render relies on after clipping.
bool is_Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

CTavNUpPicture::CTavNUpPicture(IResettablePicture* next) : ComExtension(next) {
    m_connections.Create(get_Unknown());
    recompute_Layout();
}

CTavNUpPicture::~CTavNUpPicture() = default;

HRESULT CTavNUpPicture::reset_Picture(IPicture* content) {
    HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    if (SUCCEEDED(hr)) hr = GetPicture()->get_Width(&m_contentWidth);
    if (SUCCEEDED(hr)) hr = GetPicture()->get_Height(&m_contentHeight);
    if (FAILED(hr)) return common::log_Failure("TavNUpPicture", hr);
    recompute_Layout();
    return S_OK;
}

// Dividing both directions by the larger grid count keeps the content's proportions. For 21000 by
// 29700 content in 2 columns and 1 row, d is 2 and the copies take 21000 by 14850, or 10500 by
// 14850 each. Gaps are added on top, so they enlarge the sheet and do not shrink the copies: a gap
// of 500 makes it 21500 wide.
void CTavNUpPicture::recompute_Layout() {
    const LONG d = std::max(m_columns, m_rows);
    m_copiesWidth = MulDiv(m_contentWidth, m_columns, d);
    m_copiesHeight = MulDiv(m_contentHeight, m_rows, d);
    m_sheetWidth = m_copiesWidth + (m_columns - 1) * m_gap.cx;
    m_sheetHeight = m_copiesHeight + (m_rows - 1) * m_gap.cy;
}

RECT CTavNUpPicture::get_Cell(LONG row, LONG column) const {
    RECT cell;
    // Both edges are rounded from the full height instead of adding a rounded cell height, so no
    // remainder builds up. A height of 100 in 3 rows gives edges 0, 33, 67 and 100 before the
    // gaps.
    cell.top = MulDiv(row, m_copiesHeight, m_rows) + row * m_gap.cy;
    cell.bottom = MulDiv(row + 1, m_copiesHeight, m_rows) + row * m_gap.cy;
    cell.left = MulDiv(column, m_copiesWidth, m_columns) + column * m_gap.cx;
    cell.right = MulDiv(column + 1, m_copiesWidth, m_columns) + column * m_gap.cx;
    return cell;
}

HRESULT CTavNUpPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = m_sheetWidth;
    return S_OK;
}

HRESULT CTavNUpPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = m_sheetHeight;
    return S_OK;
}

HRESULT CTavNUpPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                               OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                               const RECT* bounds) {
    // Both values are divisors in the device mapping below.
    if (cxSrc == 0 || cySrc == 0) return S_OK;
    const LONG W = m_contentWidth, H = m_contentHeight;
    // The requested part of the sheet, y down from the sheet's top.
    const RECT want{xSrc, m_sheetHeight - ySrc, xSrc + cxSrc, m_sheetHeight - ySrc - cySrc};
    // IPicture measures y upwards, so a request for the whole sheet has ySrc equal to its height
    // and cySrc equal to minus that, making want run from 0 to m_sheetHeight. A positive cySrc
    // inverts want, and each part then comes out empty.
    for (LONG r = 0; r < m_rows; ++r) {
        for (LONG c = 0; c < m_columns; ++c) {
            const RECT cell = get_Cell(r, c);
            // Cells of a row share top and bottom, so one vertical miss settles the whole row,
            // while a horizontal miss rules out only that cell.
            if (cell.bottom <= want.top || cell.top >= want.bottom) break;  // the row misses the request
            if (cell.right <= want.left || cell.left >= want.right) continue;
            const RECT part{std::max(cell.left, want.left), std::max(cell.top, want.top),
                            std::min(cell.right, want.right), std::min(cell.bottom, want.bottom)};
            if (is_Empty(part)) continue;
            // Each edge is mapped from the origin of the request, so parts that share an edge on
            // the sheet also share it on the device.
            const RECT device{x + MulDiv(part.left - want.left, cx, cxSrc),
                              y + MulDiv(part.top - want.top, cy, -cySrc),
                              x + MulDiv(part.right - want.left, cx, cxSrc),
                              y + MulDiv(part.bottom - want.top, cy, -cySrc)};
            if (is_Empty(device)) continue;
            const LONG cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
            // The same part in content units, still y down. The Render call turns it back to y up:
            // a full cell with H = 29700 passes 29700 as the start and -29700 as the height.
            const RECT source{
                MulDiv(part.left - cell.left, W, cellWidth), MulDiv(part.top - cell.top, H, cellHeight),
                MulDiv(part.right - cell.left, W, cellWidth), MulDiv(part.bottom - cell.top, H, cellHeight)};
            if (is_Empty(source)) continue;
            // Whatever the content changes in the device context is undone before the next copy is
            // drawn.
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
    // Converting to float before multiplying avoids LONG overflow. The scale comes to 1 /
    // max(columns, rows) apart from rounding: 21000 / 42000 = 0.5 for two columns.
    const float across = static_cast<float>(m_contentWidth) * m_columns;
    const float down = static_cast<float>(m_contentHeight) * m_rows;
    // Before there is content nothing is scaled.
    *transform = XFORM{across ? m_copiesWidth / across : 1.0f,
                       0.0f,
                       0.0f,
                       down ? m_copiesHeight / down : 1.0f,
                       static_cast<float>((m_columns - 1) * m_gap.cx),
                       static_cast<float>((m_rows - 1) * m_gap.cy)};
    return S_OK;
}

HRESULT CTavNUpPicture::page_ToSheet(POINT* sheet, const POINT* page) {
    if (!sheet || !page) return E_POINTER;
    // Maps into the top left copy, with no gap or cell offset: with cells 10500 wide and content
    // 21000 wide, page x 4200 becomes 2100.
    sheet->x = MulDiv(page->x, m_copiesWidth / m_columns, m_contentWidth);
    sheet->y = MulDiv(page->y, m_copiesHeight / m_rows, m_contentHeight);
    return S_OK;
}

HRESULT CTavNUpPicture::sheet_ToPage(POINT* page, const POINT* sheet) {
    if (!sheet || !page) return E_POINTER;
    page->x = MulDiv(sheet->x, m_contentWidth, m_copiesWidth / m_columns);
    page->y = MulDiv(sheet->y, m_contentHeight, m_copiesHeight / m_rows);
    return S_OK;
}

HRESULT CTavNUpPicture::get_Grid(LONG* columns, LONG* rows) {
    if (!columns || !rows) return E_POINTER;
    *columns = m_columns;
    *rows = m_rows;
    return S_OK;
}

HRESULT CTavNUpPicture::set_Grid(LONG columns, LONG rows) {
    // The layout divides by both counts, so zero must not get in.
    if (columns <= 0 || rows <= 0) return E_INVALIDARG;
    m_columns = columns;
    m_rows = rows;
    recompute_Layout();
    // Sent after the layout is recomputed, so a listener that asks for the sizes gets the new
    // ones.
    notify_Changed(m_connections);
    return S_OK;
}

HRESULT CTavNUpPicture::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    // The caller receives its own reference and must release it.
    AddRef();
    return S_OK;
}

HRESULT CTavNUpPicture::get_Gap(SIZE* gap) {
    if (!gap) return E_POINTER;
    *gap = m_gap;
    return S_OK;
}

HRESULT CTavNUpPicture::set_Gap(const SIZE* gap) {
    if (!gap) return E_POINTER;
    m_gap = *gap;
    recompute_Layout();
    notify_Changed(m_connections);
    return S_OK;
}
