/*
 * Draws the metafile held below it through GDI+, choosing the way by the metafile's kind.
 * reset_Picture hands new content to the base adaptor, then asks the held picture for handle, kind
 * and size and caches them; the getters and Render use this cache and do not ask again. Render
 * therefore draws nothing until some metafile content has been set.
 */
#include "TavCommon/pictures/CTavGdiPlusPicture.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "TavCommon/metafile/MetafileHelpers.h"
#include "TavCommon/pictures/PictureGeometry.h"
#include "platform/text/text.h"

CTavGdiPlusPicture::~CTavGdiPlusPicture() {
    // A static call: it concerns fonts the device class shares, not something this picture holds.
    CGdiPlusDevice::ReleaseSharedFonts();
}

HRESULT CTavGdiPlusPicture::reset_Picture(IPicture* content) {
    // The base has to take the content first, as GetPicture below is expected to return the new
    // one.
    HRESULT hr = CTavPictureAdaptor::reset_Picture(content);
    if (FAILED(hr)) return common::log_Failure("TavGdiPlusPicture", hr);
    IPicture* held = GetPicture();
    SHORT type = PICTYPE_NONE;
    if (FAILED(hr = held->get_Type(&type))) return hr;
    if (type != PICTYPE_ENHMETAFILE) return S_OK;
    OLE_HANDLE handle = 0;
    LONG width = 0, height = 0;
    if (FAILED(hr = held->get_Handle(&handle))) return hr;
    const auto metafile = reinterpret_cast<HENHMETAFILE>(handle);
    const int kind = GetMetafileKind(metafile);
    // The last queries that can fail; the members change after them, so a failure leaves the
    // previous handle, kind and size together as a matching set.
    if (FAILED(hr = held->get_Width(&width)) || FAILED(hr = held->get_Height(&height))) return hr;
    source_ = content;
    metafile_ = metafile;
    kind_ = kind;
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CTavGdiPlusPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = width_;
    return S_OK;
}

HRESULT CTavGdiPlusPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = height_;
    return S_OK;
}

HRESULT CTavGdiPlusPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   const RECT*) {
    if (!metafile_) return S_OK;
    // Saves the clip region narrowed on the next line, along with other state the drawing may
    // alter. Both branches run on to RestoreDC, so a new early return in between would leave the
    // caller's device context changed.
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, x, y, x + cx, y + cy);
    const RECT drawing = get_RenderRect(width_, height_, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    HRESULT hr = S_OK;
    // Types 4 and 5 are drawn as one image; type 3, also the answer when the kind could not be
    // determined, goes to the record player.
    if (kind_ == MetafileTypeEmfPlusOnly || kind_ == MetafileTypeEmfPlusDual) {
        if (!DrawMetafileImage(hdc, metafile_, &drawing)) hr = E_FAIL;
    } else {
        // The player's result is not used: a partly played metafile still counts as drawn.
        CGdiPlusEmfPlayer player;
        // The player is new for each drawing, so the settings have to be copied in before Play.
        player.get_Device().get_Settings() = settings_;
        player.Play(hdc, metafile_, 0, &drawing);
    }
    RestoreDC(hdc, saved);
    return hr;
}
