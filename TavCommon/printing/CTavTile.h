// One page of a tiled picture as a picture of its own: the paper of that page with its part of the sheet, the
// parts outside the printer's printable area blanked, cut lines where it meets its neighbours and its
// outline. It follows the changes of the tiled picture while it lives.
#pragma once

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "platform/com/ComExtension.h"

class CTavTiledPicture;

class CTavTile : public com::ComExtension<CTavPictureAdaptor, IPictureTransform> {
public:
    // The page in the sheet's column and row; the tiled picture becomes the next picture. Throws a failing
    // HRESULT.
    CTavTile(CTavTiledPicture* sheet, LONG column, LONG row);
    ~CTavTile() override;

    // The paper's size.
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    // The content's type while the page lies in the grid, else PICTYPE_NONE.
    HRESULT get_Type(SHORT* type) override;
    // The page, its source in page units with y up.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;

    // IPictureTransform: the tile itself; its placement on the page.
    HRESULT get_Picture(IResettablePicture** picture) override;
    HRESULT get_Placement(PagePlacement* placement) override;

protected:
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    class SheetSink : public CPropertyNotifyAdaptor {
    public:
        explicit SheetSink(CTavTile& owner) : owner_(owner) {}
        HRESULT OnChanged(DISPID id) override;

    private:
        CTavTile& owner_;
    };

    void place();

    CTavTiledPicture* sheet_;  // the next picture
    LONG column_;
    LONG row_;
    PagePlacement placement_{};
    CInConnections connections_;
    SheetSink sink_{*this};
    COutConnections out_;  // after the sink: undone before the sink goes
};
