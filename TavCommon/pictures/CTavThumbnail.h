// A picture adaptor that draws its content from a cached, smoothly scaled bitmap (fast previews). The bitmap
// is made again when the scale changes or the content changes.
#pragma once

#include "TavCommon/metafile/GdiPlusWrappers.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"

class CTavThumbnail : public CTavPictureAdaptor {
public:
    explicit CTavThumbnail(IResettablePicture* next) : CTavPictureAdaptor(next) {}

    // New content, or content that changed, drops the cached thumbnail.
    HRESULT reset_Picture(IPicture* content) override;
    HRESULT PictureChanged() override;
    // Draws the cached thumbnail of the whole content at the requested scale; always S_OK.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;

private:
    // The thumbnail of the content in width x height pixels, or null when the content cannot be drawn.
    void make_Thumbnail(HDC hdc, LONG width, LONG height);

    CGpImage thumbnail_;
};
