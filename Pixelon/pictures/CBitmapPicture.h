// The picture over an in-memory true-colour bitmap. The bitmap moves between the two row orders as callers
// ask: drawing leaves it in device order (bottom-up BGRA), saving and the pixel interfaces in top-down RGBA.
#pragma once

#include "Pixelon/pictures/CImagePicture.h"

namespace pixelon {

class CRgbImg;

class CBitmapPicture : public CImagePicture {
public:
    // Starts without a bitmap: one is made by set_Rows, load_File or a subclass's create_Bits.
    CBitmapPicture();
    // Takes ownership of a loaded bitmap in top-down order; path may be null.
    CBitmapPicture(const char16_t* path, CRgbImg* bitmap);

    HRESULT get_Size(int* width, int* height) override;
    // The bitmap's own rows in top-down order.
    HRESULT get_Bits(void** rows) override;
    // Reads into the bitmap; the name stays as it is.
    HRESULT load_File(const char16_t* path) override;
    HRESULT save_File(const char16_t* path) override;

    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;

    HRESULT set_Rows(void* rows, int width, int height, DWORD flags) override;
    HRESULT get_Rows(void** rows, bool deviceOrder) override;
    using CImagePicture::get_Rows;

    bool is_Valid() override;

protected:
    ~CBitmapPicture() override;

    // Makes the bitmap when there is none; false when it cannot be had.
    bool ensure_Bitmap();
    // Flips and swaps the bitmap when it is not in the wanted order.
    void set_Order(bool deviceOrder);
    CRgbImg* bitmap() const { return bitmap_; }
    void set_DeviceOrder(bool deviceOrder) { deviceOrder_ = deviceOrder; }

private:
    CRgbImg* bitmap_ = nullptr;
    bool deviceOrder_ = false;
};

}  // namespace pixelon
