/*
 * Measures and draws a single icon, an image file and a pair of icons. The icon and the pair
 * report sizes built from a fixed 32-pixel side, the file image those of its decoded image. Size,
 * rows and drawing of a file image go through decoded(), which reads the file when no image is
 * held and keeps the result until release_Image.
 */
#include "TavCore/record/images/CDisplayImages.h"

#include <algorithm>

#include "Pixelon/model/CRgbImg.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"

namespace {

constexpr int kIconSide = 32;
constexpr BYTE kSideBySide = 1;

HRESULT put_Size(int* width, int* height, int w, int h) {
    if (!width || !height) return E_POINTER;
    *width = w;
    *height = h;
    return S_OK;
}

}  // namespace

HRESULT CIconImage::is_Empty() {
    // The result is an answer, not an error: S_OK says empty, E_FAIL says there is an icon.
    return icon_ ? E_FAIL : S_OK;
}

HRESULT CIconImage::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = nullptr;
    return E_NOTIMPL;
}

HRESULT CIconImage::get_FileName(BSTR* name) {
    return get_Path(name);
}

HRESULT CIconImage::get_Size(int* width, int* height) {
    return put_Size(width, height, kIconSide, kIconSide);
}

HRESULT CIconImage::get_Rows(void**) {
    return E_NOTIMPL;
}

HRESULT CIconImage::draw(HDC dc, const RECT* bounds) {
    if (!bounds) return E_POINTER;
    // A square as large as fits, centred.
    const int side = std::min(bounds->right - bounds->left, bounds->bottom - bounds->top);
    // Bounds from (0, 0) to (100, 40) give a side of 40 at x = 30, y = 0.
    const int x = (bounds->left + bounds->right - side) / 2;
    const int y = (bounds->top + bounds->bottom - side) / 2;
    return DrawIconEx(dc, x, y, icon_, side, side, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
}

HRESULT CIconImage::release_Image() {
    return S_OK;
}

void CFileImage::ImageDeleter::operator()(pixelon::CRgbImg* image) const {
    image->destroy();
}

CFileImage::CFileImage(const char16_t* path) : path_(path ? path : u"") {}

pixelon::CRgbImg* CFileImage::decoded() {
    if (image_) return image_.get();
    std::unique_ptr<pixelon::CRgbImg, ImageDeleter> image(NewRgbImg());
    // A failed read leaves the object without an image, ready to try again.
    if (image && image->read_File(path_.Get())) image_ = std::move(image);
    return image_.get();
}

HRESULT CFileImage::is_Empty() {
    // Asks only whether the file exists: one that cannot be decoded still counts as not empty, and
    // get_Size then fails.
    return core::general().file_Exists(path_.Get()) ? E_FAIL : S_OK;
}

HRESULT CFileImage::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = path_.Get();
    return S_OK;
}

HRESULT CFileImage::get_FileName(BSTR* name) {
    return get_Path(name);
}

HRESULT CFileImage::get_Size(int* width, int* height) {
    auto* image = decoded();
    if (!image) return E_FAIL;
    return put_Size(width, height, image->get_Width(), image->get_Height());
}

HRESULT CFileImage::get_Rows(void** rows) {
    if (!rows) return E_POINTER;
    auto* image = decoded();
    if (!image) return E_FAIL;
    *rows = image->get_Rows();
    return S_OK;
}

HRESULT CFileImage::draw(HDC dc, const RECT* bounds) {
    if (!bounds) return E_POINTER;
    auto* image = decoded();
    if (!image) return E_FAIL;
    image->draw_Dib(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                    bounds->bottom - bounds->top);
    return S_OK;
}

HRESULT CFileImage::release_Image() {
    // The path stays, so the next call that needs the image reads the file again.
    image_.reset();
    return S_OK;
}

HRESULT CFileImage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = path_.Get();
    return S_OK;
}

CPairedIcon::CPairedIcon(IDisplayImage* first, IDisplayImage* second, BYTE mode)
    : CPicturePair(first, second, mode == kSideBySide), mode_(mode) {}

HRESULT CPairedIcon::get_Size(int* width, int* height) {
    // 64 by 32 side by side, else 32 by 32.
    return put_Size(width, height, mode_ == kSideBySide ? 2 * kIconSide : kIconSide, kIconSide);
}

HRESULT CPairedIcon::draw(HDC dc, const RECT* bounds) {
    if (!bounds) return E_POINTER;
    RECT left = *bounds, right = *bounds;
    if (mode_ == kSideBySide) {
        // The halves share an edge and an odd width leaves its extra pixel to the right: 0 to 65
        // splits at 32.
        left.right = right.left = bounds->left + (bounds->right - bounds->left) / 2;
    }
    HRESULT result = S_OK;
    // A failure here does not keep the second from being drawn; a missing picture is skipped and
    // is no failure.
    if (first_ && FAILED(first_->draw(dc, &left))) result = E_FAIL;
    if (second_ && FAILED(second_->draw(dc, &right))) result = E_FAIL;
    return result;
}
