// A picture adaptor that draws the metafile content of the chain below it through GDI+: EMF+ metafiles as
// GDI+ images, plain ones record by record through the GDI+ metafile player (anti-aliased).
#pragma once

#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/pictures/RenderSettings.h"

class CTavGdiPlusPicture : public CTavPictureAdaptor {
public:
    explicit CTavGdiPlusPicture(IResettablePicture* next) : CTavPictureAdaptor(next) {}
    ~CTavGdiPlusPicture() override;

    // Passes the content down, then caches its metafile; content of another type keeps the metafile before.
    HRESULT reset_Picture(IPicture* content) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;

    const RenderSettings& get_Settings() const { return settings_; }

private:
    // The content whose metafile is cached: it owns the handle, so it is kept while the handle is.
    ComPtr<IPicture> source_;
    HENHMETAFILE metafile_ = nullptr;
    LONG width_ = 0;
    LONG height_ = 0;
    int kind_ = 0;
    RenderSettings settings_;
};
