/*
 * Makes an embedded object from a file and paints it scaled and centred over a hatched ground.
 * open sets the item and its extent together, and draw needs both, so drawing fails until an open
 * has succeeded. The painting goes through a memory DC.
 */
#include "TavDlgX/notes/CDocumentViewer.h"

#include "TavDlgX/windows/MemDC.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"

RECT fit_Item(const RECT& target, SIZE extent) {
    const LONG width = target.right - target.left, height = target.bottom - target.top;
    if (extent.cx <= 0 || extent.cy <= 0 || width <= 0 || height <= 0) return target;
    // For a target of 200 by 100 and an extent of 400 by 100 the full height asks for a width of
    // 400. That is too wide, so the item becomes 200 by 50, starting 25 down. The products are 64
    // bits wide so that large extents do not overflow.
    LONG itemWidth = static_cast<LONG>(static_cast<long long>(height) * extent.cx / extent.cy);
    LONG itemHeight = height;
    if (itemWidth > width) {
        itemWidth = width;
        itemHeight = static_cast<LONG>(static_cast<long long>(width) * extent.cy / extent.cx);
    }
    const LONG left = target.left + (width - itemWidth) / 2, top = target.top + (height - itemHeight) / 2;
    return RECT{left, top, left + itemWidth, top + itemHeight};
}

CDocumentViewer::CDocumentViewer() : background_(CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192))) {}

CDocumentViewer::~CDocumentViewer() {
    item_ = nullptr;
    if (icon_) DestroyIcon(icon_);
    if (background_) DeleteObject(background_);
}

HRESULT CDocumentViewer::open(const char16_t* path) {
    item_ = nullptr;
    extent_ = SIZE{};
    if (!path) return E_INVALIDARG;
    ComPtr<IOleObject> item;
    const HRESULT hr = OleCreateFromFile(CLSID_NULL, path, IID_IOleObject, OLERENDER_DRAW,
                                         reinterpret_cast<void**>(item.GetAddressOf()));
    if (FAILED(hr)) return hr;
    SIZEL extent{};
    // An extent that cannot be read stays zero, and fit_Item then uses the whole rectangle.
    if (SUCCEEDED(item->GetExtent(DVASPECT_CONTENT, &extent))) extent_ = SIZE{extent.cx, extent.cy};
    aspect_ = DVASPECT_CONTENT;
    item_ = std::move(item);
    return hr;
}

HRESULT CDocumentViewer::draw(HDC dc, const RECT& rect) {
    if (!item_) return E_FAIL;
    CMemDC memory(dc, &rect);
    const RECT item = fit_Item(rect, extent_);
    // The side strips take the full height and the others just the item's width, so none overlap.
    const RECT margins[] = {{rect.left, rect.top, item.left, rect.bottom},
                            {item.right, rect.top, rect.right, rect.bottom},
                            {item.left, rect.top, item.right, item.top},
                            {item.left, item.bottom, item.right, rect.bottom}};
    for (const RECT& margin : margins)
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(memory, &margin, background_);
    FillRect(memory, &item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HRESULT hr = OleDraw(item_.Get(), aspect_, memory, &item);
    // Drawn after the item, which would otherwise cover the frame.
    FrameRect(memory, &item, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (icon_) DrawIconEx(memory, rect.left, rect.top, icon_, 0, 0, 0, nullptr, DI_NORMAL);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}
