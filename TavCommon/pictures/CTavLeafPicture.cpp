/*
 * Ends a chain of picture adaptors by passing IPicture calls to the one picture it holds, which
 * reset_Picture exchanges. Two helpers settle what happens while it holds none: plain queries get
 * the values of an empty picture, while operations that need a real picture fail with
 * E_UNEXPECTED. Transform queries are answered here without asking the held picture.
 */
#include "TavCommon/pictures/CTavLeafPicture.h"

namespace {

// Calls an operation of the held picture; without one there is nothing to ask.
template <class Call>
HRESULT forward(IPicture* picture, Call call) {
    // E_UNEXPECTED tells the caller that the leaf is empty; otherwise the held picture's own
    // result comes back unchanged.
    return picture ? call(picture) : E_UNEXPECTED;
}

// Without a held picture the leaf answers as an empty picture: no handle, type PICTYPE_NONE, size 0.
template <class T, class Call>
HRESULT forward_Or(IPicture* picture, T* out, T empty, Call call) {
    // The output pointer is passed on unchecked, so how a null one is treated is up to the held
    // picture; the check below covers the empty case.
    if (picture) return call(picture);
    if (!out) return E_POINTER;
    *out = empty;
    return S_OK;
}

}  // namespace

CTavLeafPicture::~CTavLeafPicture() = default;

HRESULT CTavLeafPicture::get_Handle(OLE_HANDLE* handle) {
    // The template argument is spelled out because the literal 0 is an int and would otherwise
    // clash with the type deduced from the pointer.
    return forward_Or<OLE_HANDLE>(GetPicture(), handle, 0,
                                  [&](IPicture* p) { return p->get_Handle(handle); });
}

HRESULT CTavLeafPicture::get_hPal(OLE_HANDLE* palette) {
    return forward_Or<OLE_HANDLE>(GetPicture(), palette, 0,
                                  [&](IPicture* p) { return p->get_hPal(palette); });
}

HRESULT CTavLeafPicture::get_Type(SHORT* type) {
    return forward_Or<SHORT>(GetPicture(), type, PICTYPE_NONE,
                             [&](IPicture* p) { return p->get_Type(type); });
}

HRESULT CTavLeafPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    return forward_Or<LONG>(GetPicture(), width, 0, [&](IPicture* p) { return p->get_Width(width); });
}

HRESULT CTavLeafPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    return forward_Or<LONG>(GetPicture(), height, 0, [&](IPicture* p) { return p->get_Height(height); });
}

HRESULT CTavLeafPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                const RECT* bounds) {
    IPicture* picture = GetPicture();
    // Does not use forward, since drawing an empty leaf counts as success with nothing painted,
    // not as E_UNEXPECTED.
    return picture ? picture->Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds) : S_OK;
}

HRESULT CTavLeafPicture::set_hPal(OLE_HANDLE palette) {
    // Setting a palette needs a picture to receive it, so this and the device context, format,
    // change and save calls below use the failing helper.
    return forward(GetPicture(), [&](IPicture* p) { return p->set_hPal(palette); });
}

HRESULT CTavLeafPicture::get_CurDC(HDC* hdc) {
    return forward(GetPicture(), [&](IPicture* p) { return p->get_CurDC(hdc); });
}

HRESULT CTavLeafPicture::SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) {
    return forward(GetPicture(), [&](IPicture* p) { return p->SelectPicture(hdcIn, hdcOut, bitmapOut); });
}

HRESULT CTavLeafPicture::get_KeepOriginalFormat(BOOL* keep) {
    return forward(GetPicture(), [&](IPicture* p) { return p->get_KeepOriginalFormat(keep); });
}

HRESULT CTavLeafPicture::put_KeepOriginalFormat(BOOL keep) {
    return forward(GetPicture(), [&](IPicture* p) { return p->put_KeepOriginalFormat(keep); });
}

HRESULT CTavLeafPicture::PictureChanged() {
    return forward(GetPicture(), [&](IPicture* p) { return p->PictureChanged(); });
}

HRESULT CTavLeafPicture::SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) {
    return forward(GetPicture(), [&](IPicture* p) { return p->SaveAsFile(stream, saveMemCopy, size); });
}

HRESULT CTavLeafPicture::get_Attributes(DWORD* attributes) {
    // An empty leaf reports no attributes, so it claims neither to be scalable nor to be
    // transparent.
    return forward_Or<DWORD>(GetPicture(), attributes, 0,
                             [&](IPicture* p) { return p->get_Attributes(attributes); });
}

// The end of the reset chain: the content is stored here and not passed further. Null is accepted
// and empties the leaf, after which the fallback answers above apply.
HRESULT CTavLeafPicture::reset_Picture(IPicture* content) {
    SetPicture(content);
    return S_OK;
}

// The leaf adds no transform of its own.
HRESULT CTavLeafPicture::get_SingleTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    *transform = kIdentityTransform;
    return S_OK;
}

// With nothing below the leaf, the complete transform equals the single one: identity.
HRESULT CTavLeafPicture::get_CompleteTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    *transform = kIdentityTransform;
    return S_OK;
}

// Ignores the service id and looks for the interface on the leaf itself, so a request it cannot
// meet ends with QueryInterface's error.
HRESULT CTavLeafPicture::QueryService(REFGUID, REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

void CTavLeafPicture::SetPicture(IPicture* picture) {
    // Setting the picture already held changes nothing.
    if (picture != picture_.Get()) picture_ = picture;
}
