// The picture of a drawable: an IDisplayImage that draws the drawable's device rectangle scaled into a
// target rectangle, so that lists can show a text field or a picture object as a small image.
#pragma once

#include "model/IBoxDesign.h"
#include "model/ICanvasFactory.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

namespace node {

class CPanePicture final : public com::ComObject<IDisplayImage, IStringable> {
public:
    CPanePicture(IDrawable* drawable, const Box& box);

    // S_FALSE while a drawable is held (there is something to show), S_OK without one.
    HRESULT is_Empty() override;
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    // The box's width and height.
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

    // The drawable's text; E_FAIL when it has none.
    HRESULT get_String(const char16_t** text) override;

private:
    com::ComPtr<IDrawable> drawable_;
    com::ComPtr<ICanvasFactory> factory_;
    Box box_;
};

// The picture with one reference; E_INVALIDARG and null when it cannot be made.
HRESULT create_PanePicture(IDisplayImage** out, IDrawable* drawable, const Box& box);

}  // namespace node
