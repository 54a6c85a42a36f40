/*
 * Draws one page of a tiled sheet. Render maps the paper to a device rectangle, renders the
 * sheet's content shifted so that this page's part falls on it, then paints the unprintable
 * margins, the cut lines and the outline on top, an order that keeps the content from covering
 * them. The layout is read from the sheet at each call, but placement_ is a copy, which the sink
 * renews when the sheet reports a change.
 */
#include "TavCommon/printing/CTavTile.h"

#include "TavCommon/pictures/PictureGeometry.h"
#include "TavCommon/pictures/PictureNotify.h"
#include "TavCommon/printing/CTavTiledPicture.h"
#include "TavCommon/printing/ClippedRender.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"

namespace {

void draw_Line(HDC hdc, LONG x0, LONG y0, LONG x1, LONG y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

}  // namespace

CTavTile::CTavTile(CTavTiledPicture* sheet, LONG column, LONG row)
    : ComExtension(static_cast<IResettablePicture*>(sheet)), sheet_(sheet), column_(column), row_(row) {
    connections_.Create(get_Unknown());
    // Subscribed after connections_ is created, because the sink notifies through it, and before
    // place(), so that a change in between is not missed.
    out_.Advise(static_cast<IResettablePicture*>(sheet), &sink_, IID_IPropertyNotifySink);
    place();
}

CTavTile::~CTavTile() = default;

void CTavTile::place() {
    placement_ = sheet_->get_Sheet().get_Placement(column_, row_);
}

HRESULT CTavTile::SheetSink::OnChanged(DISPID) {
    // The placement is renewed first, since a listener may ask for it while being notified.
    owner_.place();
    notify_Changed(owner_.connections_, DISPID_PICTURE);
    return S_OK;
}

HRESULT CTavTile::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = sheet_->get_Sheet().layout.paperWidth;
    return S_OK;
}

HRESULT CTavTile::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = sheet_->get_Sheet().layout.paperHeight;
    return S_OK;
}

HRESULT CTavTile::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    if (sheet_->get_Sheet().in_Grid(column_, row_)) return sheet_->get_Content()->get_Type(type);
    *type = PICTYPE_NONE;
    return S_OK;
}

HRESULT CTavTile::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                         OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                         const RECT* bounds) {
    const TileSheet& s = sheet_->get_Sheet();
    const TileLayout& l = s.layout;
    // These values become divisors in the MulDiv calls below, and MulDiv returns -1 for a zero
    // divisor. Such a call draws nothing and still succeeds.
    if (cxSrc == 0 || cySrc == 0 || l.paperWidth <= 0 || l.paperHeight <= 0) return S_OK;
    // The page on the device, and page positions (y down from the page's top) on it.
    const RECT page = get_RenderRect(l.paperWidth, l.paperHeight, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    const LONG pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;
    // Scales a paper position to the device: with the page starting at 50 and 210 wide for paper
    // of 21000, position 10500 becomes 50 + 105 = 155.
    auto toX = [&](LONG v) { return page.left + MulDiv(v, pageWidth, l.paperWidth); };
    auto toY = [&](LONG v) { return page.top + MulDiv(v, pageHeight, l.paperHeight); };

    // The sheet's content, moved so that this page's start is the origin.
    const LONG originX = s.page_Left(column_), originY = s.page_Top(row_);
    // The edges may lie outside the page. With originX 20000 and content from 5000 to 45000, it
    // runs from -15000 to 25000 in page units, beginning on an earlier page.
    const RECT content{toX(s.content.left - originX), toY(s.content.top - originY),
                       toX(s.content.right - originX), toY(s.content.bottom - originY)};
    const SIZE size = sheet_->get_ContentSize();
    render_Clipped(sheet_->get_Content(), hdc, content, RECT{x, y, x + cx, y + cy}, size.cx, size.cy, bounds);

    // Width 0 gives a line one pixel wide at any scale. The pen is declared before its selection
    // and so is destroyed after it.
    CGdiObject<HPEN> black(CreatePen(PS_SOLID, 0, 0));
    CSelectObject pen(hdc, black.get());
    // Without the null brush, the closing Rectangle would fill the page and hide what was drawn.
    CSelectObject brush(hdc, GetStockObject(NULL_BRUSH));
    // What the printer cannot print is blanked.
    const RECT printable{toX(l.printableLeft), toY(l.printableTop), toX(l.printableLeft + l.printableWidth),
                         toY(l.printableTop + l.printableHeight)};
    // The system owns this brush, so it is not wrapped for deletion.
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    // The top and bottom strips span the whole page and the side strips only the height between
    // them. A side without a margin gives an empty strip, which is skipped.
    const RECT blanks[] = {{page.left, page.top, page.right, printable.top},
                           {page.left, printable.bottom, page.right, page.bottom},
                           {page.left, printable.top, printable.left, printable.bottom},
                           {printable.right, printable.top, page.right, printable.bottom}};
    for (const RECT& blank : blanks)
        if (blank.right > blank.left && blank.bottom > blank.top) FillRect(hdc, &blank, window);

    // Cut lines where the page meets a neighbour.
    const RECT area{toX(placement_.areaLeft), toY(placement_.areaTop),
                    toX(placement_.areaLeft + placement_.areaWidth),
                    toY(placement_.areaTop + placement_.areaHeight)};
    // Outer edges of the sheet get no cut line: of three columns, the first draws only its right
    // line, the middle one both, the last only its left.
    if (column_ > 0) draw_Line(hdc, area.left, page.top, area.left, page.bottom);
    if (column_ < s.columns - 1) draw_Line(hdc, area.right, page.top, area.right, page.bottom);
    if (row_ > 0) draw_Line(hdc, page.left, area.top, page.right, area.top);
    if (row_ < s.rows - 1) draw_Line(hdc, page.left, area.bottom, page.right, area.bottom);
    Rectangle(hdc, page.left, page.top, page.right, page.bottom);
    return S_OK;
}

HRESULT CTavTile::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    AddRef();
    return S_OK;
}

HRESULT CTavTile::get_Placement(PagePlacement* placement) {
    if (!placement) return E_POINTER;
    *placement = placement_;
    return S_OK;
}
