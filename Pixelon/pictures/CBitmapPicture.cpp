/*
 * Keeps one bitmap and a flag for the order its pixels are in, and rearranges them only when a
 * call needs the other order. Saving, drawing and requests for rows go through set_Order first, so
 * a run of draws converts at most once. load_File and set_Rows replace the content and set the
 * flag to match it instead of converting.
 */
#include "Pixelon/pictures/CBitmapPicture.h"

#include "Pixelon/model/CRgbImg.h"

namespace pixelon {

CBitmapPicture::CBitmapPicture() : CImagePicture(nullptr) {}

CBitmapPicture::CBitmapPicture(const char16_t* path, CRgbImg* bitmap)
    : CImagePicture(path), bitmap_(bitmap) {}

CBitmapPicture::~CBitmapPicture() {
    if (bitmap_) bitmap_->destroy();
}

bool CBitmapPicture::ensure_Bitmap() {
    if (!bitmap_) bitmap_ = NewRgbImg();
    return bitmap_ != nullptr;
}

void CBitmapPicture::set_Order(bool deviceOrder) {
    if (!bitmap_ || deviceOrder == deviceOrder_) return;
    // The same two steps serve both directions, so the flag has to tell the truth: were it wrong,
    // this would turn pixels already in the wanted order.
    bitmap_->flip();
    bitmap_->swap_RedBlue();
    deviceOrder_ = deviceOrder;
}

bool CBitmapPicture::is_Valid() {
    return bitmap_ && bitmap_->is_Valid();
}

HRESULT CBitmapPicture::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    *width = bitmap_ ? bitmap_->get_Width() : 0;
    *height = bitmap_ ? bitmap_->get_Height() : 0;
    return bitmap_ ? S_OK : E_FAIL;
}

HRESULT CBitmapPicture::get_Bits(void** rows) {
    // Replaces the base's rendering: the pixels are already at hand, so nothing is drawn or
    // cached.
    return get_Rows(rows, false);
}

HRESULT CBitmapPicture::load_File(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    if (!ensure_Bitmap() || !bitmap_->read_File(path)) return E_FAIL;
    // A freshly read bitmap is top-down whatever order the one before it was left in.
    deviceOrder_ = false;
    return S_OK;
}

HRESULT CBitmapPicture::save_File(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    if (!bitmap_) return E_POINTER;
    set_Order(false);
    return bitmap_->write_File(path) ? S_OK : E_FAIL;
}

HRESULT CBitmapPicture::draw(HDC dc, const RECT* bounds) {
    if (!bounds) return E_INVALIDARG;
    if (!bitmap_) return E_FAIL;
    set_Order(true);
    return bitmap_->draw(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                         bounds->bottom - bounds->top)
               ? S_OK
               : E_FAIL;
}

HRESULT CBitmapPicture::draw_Scaled(HDC dc, const RECT* bounds) {
    if (!bounds) return E_INVALIDARG;
    if (!bitmap_) return E_FAIL;
    set_Order(true);
    return bitmap_->draw_Dib(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                             bounds->bottom - bounds->top)
               ? S_OK
               : E_FAIL;
}

HRESULT CBitmapPicture::set_Rows(void* rows, int width, int height, DWORD flags) {
    if (!ensure_Bitmap()) return E_FAIL;
    // Nonzero flags mean the rows arrive in device order; nothing is converted until a call asks
    // for the other order.
    deviceOrder_ = flags != 0;
    return bitmap_->attach_Rows(static_cast<Rows>(rows), width, height) ? S_OK : E_FAIL;
}

HRESULT CBitmapPicture::get_Rows(void** rows, bool deviceOrder) {
    if (!rows) return E_INVALIDARG;
    *rows = nullptr;
    if (!bitmap_) return E_FAIL;
    // The caller gets the bitmap's own rows, so a later draw may rearrange the pixels it still
    // holds.
    set_Order(deviceOrder);
    *rows = bitmap_->get_Rows();
    return *rows ? S_OK : E_FAIL;
}

}  // namespace pixelon
