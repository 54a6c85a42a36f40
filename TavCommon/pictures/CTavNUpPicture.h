// The N-up picture: copies of its content side by side in a grid of columns and rows with gaps between them,
// every copy scaled by 1 / max(columns, rows) (several pages per printed sheet).
#pragma once

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/pictures/INUpPicture.h"
#include "platform/com/ComExtension.h"

class CTavNUpPicture : public com::ComExtension<CTavPictureAdaptor, INUpPicture> {
public:
    explicit CTavNUpPicture(IResettablePicture* next);
    ~CTavNUpPicture() override;

    // Passes the content down, then reads its size and lays the sheet out again.
    HRESULT reset_Picture(IPicture* content) override;
    // The sheet's size.
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    // Draws every copy that reaches into the requested part of the sheet.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;
    HRESULT get_SingleTransform(XFORM* transform) override;

    // INUpPicture
    HRESULT page_ToSheet(POINT* sheet, const POINT* page) override;
    HRESULT sheet_ToPage(POINT* page, const POINT* sheet) override;
    HRESULT get_Grid(LONG* columns, LONG* rows) override;
    HRESULT set_Grid(LONG columns, LONG rows) override;
    HRESULT get_Picture(IResettablePicture** picture) override;
    HRESULT get_Gap(SIZE* gap) override;
    HRESULT set_Gap(const SIZE* gap) override;

protected:
    // Ids of neither face go to the connection container.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    void recompute_Layout();
    // The cell of the copy in row r and column c on the sheet (y down from the top).
    RECT get_Cell(LONG row, LONG column) const;

    LONG contentWidth_ = 0;
    LONG contentHeight_ = 0;
    LONG columns_ = 1;
    LONG rows_ = 1;
    SIZE gap_{800, 800};
    LONG sheetWidth_ = 0;
    LONG sheetHeight_ = 0;
    LONG copiesWidth_ = 0;
    LONG copiesHeight_ = 0;
    CInConnections connections_;
};
