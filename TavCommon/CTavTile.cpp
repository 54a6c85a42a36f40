/*
 * Shows one page of a tiled picture as a picture of its own, the size of one sheet of paper. The
 * tile reads the layout and the content from the tiled picture and keeps only its column, its row
 * and a copy of its placement. When the tiled picture reports a change it has already laid itself
 * out, so the sink fetches the placement again and then notifies the tile's own listeners. Render
 * paints in layers: content, blanked margins, cut lines, page frame.
 */
#include "TavCommon/CTavTile.h"

#include "TavCommon/CTavTiledPicture.h"
#include "TavCommon/ClippedRender.h"
#include "TavCommon/GdiScopes.h"
#include "TavCommon/PictureGeometry.h"
#include "TavCommon/PictureNotify.h"
#include "platform/gdi/syscolor.h"

namespace {

void draw_Line(HDC hdc, LONG x0, LONG y0, LONG x1, LONG y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

}  // namespace

CTavTile::CTavTile(CTavTiledPicture* sheet, LONG column, LONG row)
    : ComExtension(static_cast<IResettablePicture*>(sheet)), m_sheet(sheet), m_column(column), m_row(row) {
    m_connections.Create(get_Unknown());
    m_out.Advise(static_cast<IResettablePicture*>(sheet), &m_sink, IID_IPropertyNotifySink);
    place();
}

CTavTile::~CTavTile() = default;

void CTavTile::place() {
    m_placement = m_sheet->get_Sheet().get_Placement(m_column, m_row);
}

HRESULT CTavTile::SheetSink::OnChanged(DISPID) {
    owner_.place();
    notify_Changed(owner_.m_connections, DISPID_PICTURE);
    return S_OK;
}

HRESULT CTavTile::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = m_sheet->get_Sheet().layout.paperWidth;
    return S_OK;
}

HRESULT CTavTile::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = m_sheet->get_Sheet().layout.paperHeight;
    return S_OK;
}

HRESULT CTavTile::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    // A tile can outlive its place in the grid: when three columns become two, the tile of column
    // 2 remains but has no page, and its type is then none.
    if (m_sheet->get_Sheet().in_Grid(m_column, m_row)) return m_sheet->get_Content()->get_Type(type);
    *type = PICTYPE_NONE;
    return S_OK;
}

HRESULT CTavTile::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                         OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                         const RECT* bounds) {
    const TileSheet& s = m_sheet->get_Sheet();
    const TileLayout& l = s.layout;
    // Nothing to scale from counts as drawn. The paper sizes are divisors below, and MulDiv
    // answers -1 for a zero divisor instead of failing.
    if (cxSrc == 0 || cySrc == 0 || l.paperWidth <= 0 || l.paperHeight <= 0) return S_OK;
    // The page on the device, and page positions (y down from the page's top) on it.
    const RECT page = get_RenderRect(l.paperWidth, l.paperHeight, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    const LONG pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;
    // Paper 21000 wide drawn 210 pixels wide puts v = 10500 at page.left + 105. MulDiv multiplies
    // in 64 bits and rounds to the nearest pixel.
    auto toX = [&](LONG v) { return page.left + MulDiv(v, pageWidth, l.paperWidth); };
    auto toY = [&](LONG v) { return page.top + MulDiv(v, pageHeight, l.paperHeight); };

    // The sheet's content, moved so that this page's start is the origin.
    const LONG originX = s.page_Left(m_column), originY = s.page_Top(m_row);
    const RECT content{toX(s.content.left - originX), toY(s.content.top - originY),
                       toX(s.content.right - originX), toY(s.content.bottom - originY)};
    const SIZE size = m_sheet->get_ContentSize();
    render_Clipped(m_sheet->get_Content(), hdc, content, RECT{x, y, x + cx, y + cy}, size.cx, size.cy,
                   bounds);

    // Locals are destroyed in reverse order, so the selection ends before the pen goes; GDI does
    // not delete a pen that is still selected into a DC.
    CGdiObject<HPEN> black(CreatePen(PS_SOLID, 0, 0));
    CSelectObject pen(hdc, black.get());
    CSelectObject brush(hdc, GetStockObject(NULL_BRUSH));
    // What the printer cannot print is blanked.
    const RECT printable{toX(l.printableLeft), toY(l.printableTop), toX(l.printableLeft + l.printableWidth),
                         toY(l.printableTop + l.printableHeight)};
    // A system colour brush belongs to the system and must not be deleted, hence the plain handle.
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    // The top and bottom bands take the full page width and the side bands only the height between
    // them, so no corner is filled twice. A printable area that reaches the paper's edge gives an
    // empty band, which the loop skips.
    const RECT blanks[] = {{page.left, page.top, page.right, printable.top},
                           {page.left, printable.bottom, page.right, page.bottom},
                           {page.left, printable.top, printable.left, printable.bottom},
                           {printable.right, printable.top, page.right, printable.bottom}};
    for (const RECT& blank : blanks)
        if (blank.right > blank.left && blank.bottom > blank.top) FillRect(hdc, &blank, window);

    // Cut lines where the page meets a neighbour.
    const RECT area{toX(m_placement.areaLeft), toY(m_placement.areaTop),
                    toX(m_placement.areaLeft + m_placement.areaWidth),
                    toY(m_placement.areaTop + m_placement.areaHeight)};
    // In a row of three pages the first gets a line on its right, the middle one on both sides and
    // the last on its left.
    if (m_column > 0) draw_Line(hdc, area.left, page.top, area.left, page.bottom);
    if (m_column < s.columns - 1) draw_Line(hdc, area.right, page.top, area.right, page.bottom);
    if (m_row > 0) draw_Line(hdc, page.left, area.top, page.right, area.top);
    if (m_row < s.rows - 1) draw_Line(hdc, page.left, area.bottom, page.right, area.bottom);
    // The null brush keeps the page's content visible. Rectangle excludes its right and bottom
    // coordinates, so the frame lies on the last pixels inside the page.
    Rectangle(hdc, page.left, page.top, page.right, page.bottom);
    return S_OK;
}

HRESULT CTavTile::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    // The caller receives its own reference and must release it.
    AddRef();
    return S_OK;
}

HRESULT CTavTile::get_Placement(PagePlacement* placement) {
    if (!placement) return E_POINTER;
    *placement = m_placement;
    return S_OK;
}
