// Pictures drawn on top of one another in one frame (a chart with layers). The stack follows its pictures'
// changes and passes them on to its own listeners.
#pragma once

#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/IStackedPictures.h"
#include "platform/com/ComObject.h"

class CTavStackedPictures : public com::ComObject<IStackedPictures> {
public:
    CTavStackedPictures();
    ~CTavStackedPictures() override;

    // IPicture: the size is the largest of the pictures'; Render draws them all in list order.
    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_hPal(OLE_HANDLE* palette) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;
    HRESULT set_hPal(OLE_HANDLE palette) override;
    HRESULT get_CurDC(HDC* hdc) override;
    HRESULT SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) override;
    HRESULT get_KeepOriginalFormat(BOOL* keep) override;
    HRESULT put_KeepOriginalFormat(BOOL keep) override;
    // Measures the pictures again.
    HRESULT PictureChanged() override;
    HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    // IStackedPictures
    HRESULT add_Picture(IUnknown* picture) override;
    HRESULT remove_Picture(IUnknown* picture) override;
    HRESULT get_Pictures(IPictureList** list) override;

protected:
    // Ids of no face go to the connection container.
    IUnknown* get_Inner() const override { return in_.GetUnknown(); }

private:
    // Hears the pictures' changes.
    class CMemberSink final : public CPropertyNotifyAdaptor {
    public:
        explicit CMemberSink(CTavStackedPictures& owner) : owner_(owner) {}
        HRESULT OnChanged(DISPID dispid) override;

    private:
        CTavStackedPictures& owner_;
    };

    // The largest width and height; a picture that cannot tell its size stops the measuring.
    HRESULT measure_Pictures();

    std::vector<ComPtr<IPicture>> pictures_;
    LONG width_ = 0;
    LONG height_ = 0;
    CInConnections in_;
    COutConnections out_;
    CMemberSink sink_{*this};
};
