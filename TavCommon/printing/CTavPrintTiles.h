// A print job as a picture: its Render prints every tile of a tiled picture on a page of its own on the
// printer context it is given, with the placement of that Render call.
#pragma once

#include <string>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/pictures/CTavLeafPicture.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "platform/com/ComExtension.h"

class TAV_EXPORT CTavPrintTiles : public com::ComExtension<CTavLeafPicture, IPictureTransform> {
public:
    // Over the tiled picture, whose layout it keeps as it is now. Throws a failing HRESULT.
    explicit CTavPrintTiles(ITiledPicture* tiles);
    ~CTavPrintTiles() override;

    // The paper of the kept layout.
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    // One document with a page for every tile, each tile rendered with these arguments. A page that fails
    // stops the pages after it. The failure of the document or of its first failed page, else S_OK.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;

    // IPictureTransform: this picture; the paper and printable area of the kept layout.
    HRESULT get_Picture(IResettablePicture** picture) override;
    HRESULT get_Placement(PagePlacement* placement) override;

protected:
    // Ids of neither face go to the connection container.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    // The sheet's title; empty (and logged) when the tiled picture has none to give.
    std::u16string GetTitle() const;

    ComPtr<ITiledPicture> tiles_;
    TileLayout layout_;
    CInConnections connections_;
};
