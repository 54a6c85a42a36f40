// The picture of a picture object: the file's pixels, read when needed and dropped again on request, and a
// small preview (at most 128 pixels on the longer side) for quick drawing on the screen.
#pragma once

#include <memory>
#include <string>

#include "Pixelon/model/CRgbImg.h"
#include "model/IBoxDesign.h"

struct IImage;

namespace node {

class CPictureFile {
public:
    static constexpr LONG kPreviewSide = 128;

    // Reads the picture; false for a folder or a file that cannot be read.
    bool load(const char16_t* path);
    bool is_Loaded() const { return width_ > 0 && height_ > 0; }
    LONG get_Width() const { return width_; }
    LONG get_Height() const { return height_; }
    LONG get_PreviewWidth() const { return preview_ ? preview_->get_Width() : 0; }
    LONG get_PreviewHeight() const { return preview_ ? preview_->get_Height() : 0; }
    // The preview's rows, top row first, blue in the first byte of a pixel; null without a preview.
    BYTE** get_Data() const { return preview_ ? preview_->get_Rows() : nullptr; }
    // The picture's rows in the same order (read again after release_Reader); null when it cannot be read.
    BYTE** get_Frame();
    // Stretches the whole picture, or the preview, into the box.
    bool draw(HDC dc, const Box& box);
    bool draw_Thumbnail(HDC dc, const Box& box);
    // A copy of the picture as an image object of its own, with one reference.
    HRESULT query_Image(IImage** out);
    // Drops the picture's pixels; the preview stays.
    bool release_Reader();

private:
    bool ensure_Picture();

    std::u16string path_;
    std::unique_ptr<pixelon::CRgbImg, pixelon::RgbImgDeleter> picture_;
    std::unique_ptr<pixelon::CRgbImg, pixelon::RgbImgDeleter> preview_;
    LONG width_ = 0;
    LONG height_ = 0;
};

}  // namespace node
