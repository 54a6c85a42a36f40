/*
 * Presents a GDI+ metafile image as an OLE picture. The constructor reads the metafile header once
 * and caches the size; the size getters and Render work from that cache. If the header cannot be
 * read, the picture still exists, with size 0, and the status stays in the image wrapper for its
 * holder to look at. Apart from size, attributes and drawing, the interface methods answer
 * E_NOTIMPL.
 */
#include "TavCommon/pictures/CTavGdiPlusImagePicture.h"

#include "TavCommon/pictures/PictureGeometry.h"

CTavGdiPlusImagePicture::CTavGdiPlusImagePicture(CGpImage* image, bool owned) : image_(image), owned_(owned) {
    // Leaves early with size 0; an owned wrapper without a GDI+ object is still deleted by the
    // destructor.
    if (!image_ || !image_->obj) return;
    // Starting as unknown sends a failed type query down the same path as an image that is no
    // metafile. The type has to be settled before the cast to GpMetafile below.
    ImageType type = ImageTypeUnknown;
    GdipGetImageType(image_->obj, &type);
    // Only a metafile image has a metafile header; GDI+ answers any other image as an invalid parameter.
    const GpStatus status = type == ImageTypeMetafile ? image_->check(GdipGetMetafileHeaderFromMetafile(
                                                            static_cast<GpMetafile*>(image_->obj), &header_))
                                                      : image_->check(InvalidParameter);
    // The size fields are filled after a successful read alone, so they never carry values from a
    // failed one.
    if (status != Ok) return;
    x_ = header_.X;
    y_ = header_.Y;
    width_ = header_.Width;
    height_ = header_.Height;
}

CTavGdiPlusImagePicture::~CTavGdiPlusImagePicture() {
    // Deletes the wrapper, not just the image inside it. Without ownership, the wrapper must
    // outlive this picture, because Render goes through it.
    if (owned_) delete image_;
}

HRESULT CTavGdiPlusImagePicture::get_Handle(OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::get_hPal(OLE_HANDLE*) {
    return E_NOTIMPL;
}

// CTavGdiPlusPicture::reset_Picture asks its held picture for the type and returns this failure if
// the held picture is of this class.
HRESULT CTavGdiPlusImagePicture::get_Type(SHORT*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = width_;
    return S_OK;
}

HRESULT CTavGdiPlusImagePicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = height_;
    return S_OK;
}

HRESULT CTavGdiPlusImagePicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                        OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                                        OLE_YSIZE_HIMETRIC cySrc, const RECT*) {
    if (!image_ || !image_->obj) return E_FAIL;
    // Maps the requested source part onto the destination and gives the rectangle for the whole
    // image, which is what gets drawn below.
    const RECT r = get_RenderRect(width_, height_, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(hdc, &graphics) != Ok) return E_FAIL;
    // Keeps the drawing inside the destination even where the image rectangle reaches beyond it.
    // Intersecting narrows the clip already in force instead of replacing it, and the clip goes
    // away with the graphics object, so nothing has to be restored.
    GdipSetClipRectI(graphics, x, y, cx, cy, CombineModeIntersect);
    // The status is kept so that the graphics object can be deleted before returning, on success
    // and failure alike.
    const GpStatus status =
        GdipDrawImageRectI(graphics, image_->obj, r.left, r.top, r.right - r.left, r.bottom - r.top);
    GdipDeleteGraphics(graphics);
    return status == Ok ? S_OK : E_FAIL;
}

HRESULT CTavGdiPlusImagePicture::set_hPal(OLE_HANDLE) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::get_CurDC(HDC*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::SelectPicture(HDC, HDC*, OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::get_KeepOriginalFormat(BOOL*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::put_KeepOriginalFormat(BOOL) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::PictureChanged() {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::SaveAsFile(IStream*, BOOL, LONG*) {
    return E_NOTIMPL;
}

// Scalable means the picture can be drawn at other sizes; transparent means it may not cover its
// whole rectangle, so the caller has to paint the background first.
HRESULT CTavGdiPlusImagePicture::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    return S_OK;
}

HRESULT CTavGdiPlusImagePicture::GetClassID(CLSID*) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::IsDirty() {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::Load(LPCOLESTR, DWORD) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::Save(LPCOLESTR, BOOL) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::SaveCompleted(LPCOLESTR) {
    return E_NOTIMPL;
}

HRESULT CTavGdiPlusImagePicture::GetCurFile(LPOLESTR*) {
    return E_NOTIMPL;
}
