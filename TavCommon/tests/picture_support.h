// Test helpers for the picture objects: a content picture that records how it is drawn, a listener that
// counts change notifications, and metafiles recorded on the spot.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/IResettablePicture.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"

namespace tavtest {

// One Render call as the content saw it.
struct RenderCall {
    LONG x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc;
    bool operator==(const RenderCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const RenderCall& c) {
    return os << "(" << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << " | " << c.xSrc << ", "
              << c.ySrc << ", " << c.cxSrc << ", " << c.cySrc << ")";
}

// A content picture of a given size and type that records its Render calls and fills the destination with a
// colour (or fails when asked to).
class CFakePicture : public com::ComObject<IPicture> {
public:
    CFakePicture(LONG width, LONG height, SHORT type = PICTYPE_ENHMETAFILE, OLE_HANDLE handle = 0)
        : width_(width), height_(height), type_(type), handle_(handle) {}

    std::vector<RenderCall> calls;
    COLORREF fill = RGB(200, 0, 0);
    HRESULT renderResult = S_OK;
    HRESULT sizeResult = S_OK;

    HRESULT get_Handle(OLE_HANDLE* h) override {
        *h = handle_;
        return S_OK;
    }
    HRESULT get_hPal(OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_Type(SHORT* t) override {
        *t = type_;
        return S_OK;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* w) override {
        *w = width_;
        return sizeResult;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* h) override {
        *h = height_;
        return sizeResult;
    }
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                   const RECT*) override {
        calls.push_back({x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc});
        if (FAILED(renderResult)) return renderResult;
        if (hdc) {
            HBRUSH brush = CreateSolidBrush(fill);
            const RECT r{x, y, x + cx, y + cy};
            FillRect(hdc, &r, brush);
            DeleteObject(brush);
        }
        return S_OK;
    }
    HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    HRESULT get_CurDC(HDC*) override { return E_NOTIMPL; }
    HRESULT SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_KeepOriginalFormat(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_KeepOriginalFormat(BOOL) override { return E_NOTIMPL; }
    HRESULT PictureChanged() override { return S_OK; }
    HRESULT SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Attributes(DWORD* a) override {
        *a = 0;
        return S_OK;
    }

private:
    LONG width_, height_;
    SHORT type_;
    OLE_HANDLE handle_;
};

// Counts the change notifications of one source while it is advised.
class CChangeCounter : public CPropertyNotifyAdaptor {
public:
    std::vector<DISPID> changes;
    HRESULT OnChanged(DISPID id) override {
        changes.push_back(id);
        return S_OK;
    }

    // Advises this on the source's IPropertyNotifySink connection point.
    ::testing::AssertionResult advise(IUnknown* source) {
        ComPtr<IConnectionPointContainer> container;
        if (FAILED(source->QueryInterface(IID_PPV_ARGS(&container))))
            return ::testing::AssertionFailure() << "no connection point container";
        if (FAILED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point_)))
            return ::testing::AssertionFailure() << "no IPropertyNotifySink connection point";
        if (FAILED(point_->Advise(static_cast<IPropertyNotifySink*>(this), &cookie_)))
            return ::testing::AssertionFailure() << "Advise failed";
        return ::testing::AssertionSuccess();
    }
    void unadvise() {
        if (point_) point_->Unadvise(cookie_);
        point_ = nullptr;
    }
    ~CChangeCounter() override { unadvise(); }

private:
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

// A picture's width and height in its units; -1 where it does not answer.
inline SIZE size_Of(IPicture* p) {
    SIZE s{-1, -1};
    p->get_Width(&s.cx);
    p->get_Height(&s.cy);
    return s;
}

// A metafile whose bounds are (0, 0) - (width, height) pixels, filled with one colour and framed in black.
inline HENHMETAFILE record_FilledMetafile(int width, int height, COLORREF fill) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, width, height);
    SelectObject(dc, old);
    DeleteObject(brush);
    return CloseEnhMetaFile(dc);
}

}  // namespace tavtest
