/*
 * Prints a tiled picture as one document. The constructor installs the sheet's picture as the next
 * picture and copies the layout, from which size and placement are answered. Render takes the
 * tiles from the sheet itself at each call and prints each between StartPage and EndPage, inside
 * one StartDocW and EndDoc pair.
 */
#include "TavCommon/printing/CTavPrintTiles.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/printing/CTavTileList.h"
#include "platform/gdi/print.h"
#include "platform/win/error.h"
#include "streams/stringable.h"

CTavPrintTiles::CTavPrintTiles(ITiledPicture* tiles) : tiles_(tiles) {
    if (!tiles) throw E_INVALIDARG;
    connections_.Create(get_Unknown());
    ComPtr<IResettablePicture> picture;
    HRESULT hr = tiles->get_Picture(&picture);
    // Each step runs only if the one before succeeded, so the HRESULT thrown is that of the first
    // failure.
    if (SUCCEEDED(hr)) hr = reset_Picture(picture.Get());
    if (SUCCEEDED(hr)) hr = tiles->get_Layout(&layout_);
    if (FAILED(hr)) throw hr;
}

CTavPrintTiles::~CTavPrintTiles() = default;

HRESULT CTavPrintTiles::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = layout_.paperWidth;
    return S_OK;
}

HRESULT CTavPrintTiles::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = layout_.paperHeight;
    return S_OK;
}

HRESULT CTavPrintTiles::get_Picture(IResettablePicture** picture) {
    if (!picture) return E_POINTER;
    *picture = this;
    AddRef();
    return S_OK;
}

HRESULT CTavPrintTiles::get_Placement(PagePlacement* placement) {
    if (!placement) return E_POINTER;
    *placement = PagePlacement{layout_.paperWidth,   layout_.paperHeight,    layout_.printableLeft,
                               layout_.printableTop, layout_.printableWidth, layout_.printableHeight};
    return S_OK;
}

std::u16string CTavPrintTiles::GetTitle() const {
    ComPtr<IStringable> text;
    const char16_t* title = nullptr;
    HRESULT hr = tiles_->QueryInterface(IID_PPV_ARGS(&text));
    if (SUCCEEDED(hr)) hr = text->get_String(&title);
    // A missing title does not stop the job: failure and a null string both give an empty document
    // name.
    if (FAILED(hr)) {
        common::log_Failure("TavPrintTiles", hr);
        return {};
    }
    return title ? std::u16string(title) : std::u16string();
}

HRESULT CTavPrintTiles::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                               OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                               const RECT* bounds) {
    // Kept in a local because info points into its buffer; a temporary would be gone before
    // StartDocW reads it.
    const std::u16string title = GetTitle();
    DOCINFOW info{sizeof(DOCINFOW), title.c_str(), nullptr, nullptr, 0};
    if (StartDocW(hdc, &info) <= 0) return win::last_ErrorResult();

    HRESULT result = S_OK;
    // The visitor cannot stop the walk, so the captured result makes the remaining visits return
    // at once.
    const HRESULT walked = walk_Tiles(tiles_.Get(), [&](IPictureTransform* tile) {
        // A failed page ends the printing of the pages after it.
        if (FAILED(result)) return;
        if (StartPage(hdc) < 0) {
            result = win::last_ErrorResult();
            return;
        }
        ComPtr<IResettablePicture> picture;
        HRESULT hr = tile->get_Picture(&picture);
        if (FAILED(hr))
            common::log_Failure("TavPrintTiles", hr);
        else
            hr = picture->Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds);
        // Runs after a failed render too, so that a started page is closed before EndDoc. The
        // render's error then outranks that of EndPage.
        const int ended = EndPage(hdc);
        if (FAILED(hr))
            result = hr;
        else if (ended < 0)
            result = win::last_ErrorResult();
    });
    // The walk's own error counts only when no page has failed.
    if (SUCCEEDED(result) && FAILED(walked)) result = walked;
    if (EndDoc(hdc) < 0 && SUCCEEDED(result)) result = win::last_ErrorResult();
    return result;
}
