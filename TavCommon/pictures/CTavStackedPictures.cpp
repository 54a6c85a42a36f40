/*
 * Combines several pictures into one that draws them in turn and has a common size. Adding,
 * removing or a change in a member leads to measure_Pictures first and then to a notification
 * through in_, so listeners find the new size. Changes of the members arrive at sink_, which out_
 * connects to each added picture. The stack has no handle or palette of its own, and those
 * operations give E_NOTIMPL.
 */
#include "TavCommon/pictures/CTavStackedPictures.h"

#include <algorithm>

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/CTavPictureList.h"
#include "TavCommon/pictures/PictureNotify.h"

CTavStackedPictures::CTavStackedPictures() {
    in_.Create(get_Unknown());
}

CTavStackedPictures::~CTavStackedPictures() {
    // The pictures must forget the member sink before it goes.
    common::guard_Logged("TavStackedPictures", [&] {
        out_.Clear();
        return S_OK;
    });
}

HRESULT CTavStackedPictures::get_Handle(OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::get_hPal(OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = PICTYPE_ENHMETAFILE;
    return S_OK;
}

HRESULT CTavStackedPictures::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = width_;
    return S_OK;
}

HRESULT CTavStackedPictures::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = height_;
    return S_OK;
}

HRESULT CTavStackedPictures::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                    OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                                    OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) {
    // Later pictures cover earlier ones. A failure ends the drawing, but what was drawn before it
    // stays.
    for (const auto& picture : pictures_) {
        const HRESULT hr = picture->Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CTavStackedPictures::set_hPal(OLE_HANDLE) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::get_CurDC(HDC*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::SelectPicture(HDC, HDC*, OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::get_KeepOriginalFormat(BOOL*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::put_KeepOriginalFormat(BOOL) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::PictureChanged() {
    measure_Pictures();
    return S_OK;
}

HRESULT CTavStackedPictures::SaveAsFile(IStream*, BOOL, LONG*) {
    return E_NOTIMPL;
}

HRESULT CTavStackedPictures::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    return S_OK;
}

HRESULT CTavStackedPictures::add_Picture(IUnknown* picture) {
    ComPtr<IPicture> entry;
    if (!picture || FAILED(picture->QueryInterface(IID_PPV_ARGS(&entry)))) return E_INVALIDARG;
    // There is no check for duplicates: a picture added twice is drawn twice and connected twice.
    pictures_.push_back(entry);
    // A picture that cannot be connected still stays in the stack; only its later changes go
    // unheard.
    if (!out_.Advise(entry.Get(), static_cast<IPropertyNotifySink*>(&sink_), IID_IPropertyNotifySink)) {
        const auto& logger = common::get_Logger();
        if (logger && logger->isErrorEnabled()) logger->error("Unable to connect to the picture.");
    }
    measure_Pictures();
    notify_Changed(in_);
    return S_OK;
}

HRESULT CTavStackedPictures::remove_Picture(IUnknown* picture) {
    if (!picture) return E_INVALIDARG;
    // The entries of the picture move to the end, both parts keeping their order.
    const auto removed = std::stable_partition(
        pictures_.begin(), pictures_.end(),
        [&](const ComPtr<IPicture>& p) { return !com::is_SameObject(p.Get(), picture); });
    // Objects are compared by identity, so the caller may pass another interface of the same
    // picture. Removing A from A, B, A, C leaves B and C in front and takes out both entries of A.
    // An unknown picture is no error and causes no notification.
    if (removed == pictures_.end()) return S_OK;
    // One disconnect per entry matches the one connect made by each add, and it comes before erase
    // drops the stack's references.
    for (auto it = removed; it != pictures_.end(); ++it)
        out_.Unadvise(it->Get(), IID_IPropertyNotifySink);
    pictures_.erase(removed, pictures_.end());
    measure_Pictures();
    notify_Changed(in_);
    return S_OK;
}

// The list works on pictures_ itself, not on a copy, so it is given this object to hold as well.
HRESULT CTavStackedPictures::get_Pictures(IPictureList** list) {
    return com::create_object<CTavPictureList>(list, get_Unknown(), pictures_);
}

// Width and height are taken separately: 1000 x 500 and 800 x 700 give 1000 x 700. The members are
// set only after every picture has answered, so a failure keeps the previous size; an empty stack
// measures 0 x 0.
HRESULT CTavStackedPictures::measure_Pictures() {
    LONG width = 0, height = 0;
    for (const auto& picture : pictures_) {
        LONG w = 0, h = 0;
        HRESULT hr = picture->get_Width(&w);
        if (SUCCEEDED(hr)) hr = picture->get_Height(&h);
        if (FAILED(hr)) return hr;
        width = std::max(width, w);
        height = std::max(height, h);
    }
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CTavStackedPictures::CMemberSink::OnChanged(DISPID dispid) {
    owner_.measure_Pictures();
    notify_Changed(owner_.in_, dispid);
    return S_OK;
}
