/*
 * Draws several pictures on top of each other as one picture, whose size is the largest width and
 * the largest height among them. Adding or removing a picture connects or disconnects the member
 * sink, measures the stack again and then tells the listeners held by m_in. A change inside a
 * member takes the same path through the sink. Measuring comes before notifying, so a listener
 * that asks for the size in its callback reads the new one.
 */
#include "TavCommon/CTavStackedPictures.h"

#include <algorithm>

#include "TavCommon/CTavPictureList.h"
#include "TavCommon/CommonLog.h"
#include "TavCommon/PictureNotify.h"

CTavStackedPictures::CTavStackedPictures() {
    m_in.Create(get_Unknown());
}

CTavStackedPictures::~CTavStackedPictures() {
    // The pictures must forget the member sink before it goes.
    common::guard_Logged("TavStackedPictures", [&] {
        m_out.Clear();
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
    *width = m_width;
    return S_OK;
}

HRESULT CTavStackedPictures::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = m_height;
    return S_OK;
}

HRESULT CTavStackedPictures::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                    OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                                    OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) {
    // Later pictures paint over earlier ones, so the order of adding is the stacking order. The
    // first failure ends the drawing and leaves what was painted before it; an empty stack draws
    // nothing and succeeds.
    for (const auto& picture : m_pictures) {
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
    m_pictures.push_back(entry);
    // A failed connection is only logged: the picture stays in the stack and is drawn, but this
    // sink does not hear its later changes.
    if (!m_out.Advise(entry.Get(), static_cast<IPropertyNotifySink*>(&m_sink), IID_IPropertyNotifySink)) {
        const auto& logger = common::get_Logger();
        if (logger && logger->isErrorEnabled()) logger->error("Unable to connect to the picture.");
    }
    measure_Pictures();
    notify_Changed(m_in);
    return S_OK;
}

// Taking A out of A, B, A, C leaves B, C and both entries of A behind them, so a picture added
// twice goes in one call.
HRESULT CTavStackedPictures::remove_Picture(IUnknown* picture) {
    if (!picture) return E_INVALIDARG;
    // The entries of the picture move to the end, both parts keeping their order.
    const auto removed = std::stable_partition(
        m_pictures.begin(), m_pictures.end(),
        [&](const ComPtr<IPicture>& p) { return !com::is_SameObject(p.Get(), picture); });
    // A picture that is not in the stack counts as success, without a new measurement or a notice.
    if (removed == m_pictures.end()) return S_OK;
    // Each entry was advised when it was added, so each is unadvised here, before the erase drops
    // the stack's reference to it.
    for (auto it = removed; it != m_pictures.end(); ++it)
        m_out.Unadvise(it->Get(), IID_IPropertyNotifySink);
    m_pictures.erase(removed, m_pictures.end());
    measure_Pictures();
    notify_Changed(m_in);
    return S_OK;
}

HRESULT CTavStackedPictures::get_Pictures(IPictureList** list) {
    return com::create_object<CTavPictureList>(list, get_Unknown(), m_pictures);
}

// Sizes collect in locals and reach the members only after each picture has answered, so a failure
// keeps the last measured size. Pictures of 100 x 50 and 80 x 70 measure 100 x 70; an empty stack
// measures 0 x 0.
HRESULT CTavStackedPictures::measure_Pictures() {
    LONG width = 0, height = 0;
    for (const auto& picture : m_pictures) {
        LONG w = 0, h = 0;
        HRESULT hr = picture->get_Width(&w);
        if (SUCCEEDED(hr)) hr = picture->get_Height(&h);
        if (FAILED(hr)) return hr;
        width = std::max(width, w);
        height = std::max(height, h);
    }
    m_width = width;
    m_height = height;
    return S_OK;
}

// The member's dispid goes on to the listeners unchanged.
HRESULT CTavStackedPictures::CMemberSink::OnChanged(DISPID dispid) {
    m_owner.measure_Pictures();
    notify_Changed(m_owner.m_in, dispid);
    return S_OK;
}
