// The tiled picture: its content laid out on a sheet of printer pages glued together, in a grid of columns
// and rows of overlapping pages; every page can be had as a picture of its own (a tile).
#pragma once

#include "platform/log/source_location.h"

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavCommon/printing/TileSheet.h"
#include "platform/com/ComExtension.h"
#include "platform/gdi/scopes.h"
#include "streams/stringable.h"

class TAV_EXPORT CTavTiledPicture : public com::ComExtension<CTavPictureAdaptor, ITiledPicture, IStringable> {
public:
    // Over the content (an empty leaf when null); listens to the content's changes. Throws a failing HRESULT.
    explicit CTavTiledPicture(IResettablePicture* content);
    ~CTavTiledPicture() override;

    // Passes the content down, then reads its size and lays the sheet out again (without notification).
    HRESULT reset_Picture(IPicture* content) override;
    // The sheet's size.
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    // The sheet: page edges, the content, the area and the page starts.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;
    // The content's scale and place on the sheet.
    HRESULT get_SingleTransform(XFORM* transform) override;

    // IPictureTransform: this picture; the sheet and its area.
    HRESULT get_Picture(IResettablePicture** picture) override;
    HRESULT get_Placement(PagePlacement* placement) override;

    // ITiledPicture
    HRESULT hit_Test(LONG* column, LONG* row, LONG x, LONG y) override;
    HRESULT get_TileAt(IPictureTransform** tile, LONG index) override;
    HRESULT get_Tile(IPictureTransform** tile, LONG column, LONG row) override;
    HRESULT get_Tiles(ITileList** tiles) override;
    HRESULT get_Grid(LONG* columns, LONG* rows) override;
    HRESULT get_TileCount(LONG* count) override;
    HRESULT set_GridMode(LONG columns, LONG rows) override;
    HRESULT grow_Tiles() override;
    HRESULT shrink_Tiles() override;
    HRESULT set_Scale(float horizontal, float vertical) override;
    HRESULT set_SheetSize(LONG width, LONG height) override;
    HRESULT get_Layout(TileLayout* layout) override;
    // E_INVALIDARG for a paper without width or height.
    HRESULT set_Layout(const TileLayout* layout) override;

    // IStringable: the content's text (the sheet's title); an empty text and S_FALSE without one.
    HRESULT get_String(const char16_t** text) override;

    // What the tiles read: the sheet as laid out now and the content.
    const TileSheet& get_Sheet() const { return sheet_; }
    IPicture* get_Content() const { return GetPicture(); }
    SIZE get_ContentSize() const { return SIZE{contentWidth_, contentHeight_}; }

protected:
    // Ids of no face go to the connection container.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    class ContentSink : public CPropertyNotifyAdaptor {
    public:
        explicit ContentSink(CTavTiledPicture& owner) : owner_(owner) {}
        HRESULT OnChanged(DISPID id) override;

    private:
        CTavTiledPicture& owner_;
    };

    HRESULT read_ContentSize();
    // Lays the sheet out from the current settings and asks the content for its text again.
    void lay_Out();
    // The sheet a grid would give in grid mode.
    TileSheet lay_Out(LONG columns, LONG rows) const;
    // A failure is logged as the caller's.
    HRESULT change_Grid(bool grow, const tavlog::SourceLocation& caller);
    void notify_Changed() const;

    LONG mode_ = TILE_MODE_GRID;
    TileLayout layout_;
    LONG contentWidth_ = 0;
    LONG contentHeight_ = 0;
    LONG columns_ = 1;
    LONG rows_ = 1;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    LONG sheetWidth_ = 0;
    LONG sheetHeight_ = 0;
    TileSheet sheet_;
    ComPtr<IStringable> contentText_;
    CGdiObject<HPEN> blackPen_;
    CGdiObject<HPEN> greyPen_;
    CGdiObject<HPEN> dottedPen_;
    CInConnections connections_;
    ContentSink contentSink_{*this};
    COutConnections out_;  // after the sink: undone before the sink goes
};
