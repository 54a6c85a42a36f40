/*
 * Reads a picture file into memory and serves its pixels, its size and a small preview for
 * drawing. load sets the path, size and preview together; draw, get_Frame and query_Image then go
 * through ensure_Picture, which reads the file again by the kept path once release_Reader has
 * dropped the pixels. Such a second read leaves the size and the preview as load set them.
 */
#include "TavNode/objects/CPictureFile.h"

#include <algorithm>

#include "Pixelon/pixels/IImage.h"
#include "TavNode/module/NodeLog.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace node {

namespace {

using RgbImg = std::unique_ptr<pixelon::CRgbImg, pixelon::RgbImgDeleter>;

// The file's pixels in the order devices take them (blue in the first byte).
RgbImg read_Picture(const std::u16string& path) {
    RgbImg picture(NewRgbImg());
    if (!picture || !picture->read_File(path.c_str()) || !picture->is_Valid()) return nullptr;
    picture->swap_RedBlue();
    return picture;
}

}  // namespace

bool CPictureFile::load(const char16_t* path) {
    // The path stays even when the load fails further down, so ensure_Picture tries the file again
    // on a later call. Null counts as an empty path.
    path_ = path ? path : u"";
    picture_.reset();
    preview_.reset();
    width_ = height_ = 0;
    if (path_.empty()) return false;
    if (PathIsDirectoryW(path_.c_str())) {
        TAV_LOG_WARN(get_NodeLogger(), "The image could not be loaded, because it points to a directory: " +
                                           tavlog::to_Utf8(path_));
        return false;
    }
    picture_ = read_Picture(path_);
    if (!picture_) return false;
    width_ = picture_->get_Width();
    height_ = picture_->get_Height();
    // The preview keeps the proportions; a small picture is its own preview.
    const LONG longer = std::max(width_, height_);
    // A picture of 4000 x 3000 gets a preview of 128 x 96. The lower limit of 1 keeps thin
    // pictures drawable: 1000 x 2 would come out 0 high (2 * 128 / 1000) and becomes 128 x 1.
    const LONG previewWidth =
        longer <= kPreviewSide ? width_ : std::max<LONG>(1, width_ * kPreviewSide / longer);
    const LONG previewHeight =
        longer <= kPreviewSide ? height_ : std::max<LONG>(1, height_ * kPreviewSide / longer);
    RgbImg preview(NewRgbImg());
    // Without a preview the load still succeeds; draw_Thumbnail then stretches the full picture.
    if (preview && preview->create(previewWidth, previewHeight) && preview->resample_From(picture_.get(), 0))
        preview_ = std::move(preview);
    return true;
}

bool CPictureFile::ensure_Picture() {
    if (!picture_ && !path_.empty()) picture_ = read_Picture(path_);
    return picture_ != nullptr;
}

BYTE** CPictureFile::get_Frame() {
    return ensure_Picture() ? picture_->get_Rows() : nullptr;
}

bool CPictureFile::draw(HDC dc, const Box& box) {
    return ensure_Picture() && picture_->stretch(dc, box.x, box.y, box.width, box.height);
}

bool CPictureFile::draw_Thumbnail(HDC dc, const Box& box) {
    if (!preview_) return draw(dc, box);
    return preview_->stretch(dc, box.x, box.y, box.width, box.height);
}

HRESULT CPictureFile::query_Image(IImage** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!ensure_Picture()) return E_FAIL;
    pixelon::CRgbImg* copy = picture_->clone();
    if (!copy) return E_FAIL;
    // An image object holds red in the first byte.
    copy->swap_RedBlue();
    if (!copy->get_Image(out, true)) {
        // The copy is destroyed here only when no image object was made from it.
        copy->destroy();
        return E_FAIL;
    }
    return S_OK;
}

bool CPictureFile::release_Reader() {
    picture_.reset();
    return true;
}

}  // namespace node
