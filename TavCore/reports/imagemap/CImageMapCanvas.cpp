/*
 * Holds one chart page at a time in a memory bitmap and writes it out as a picture file. The
 * constructor makes the bitmap and a picture object of the final size, both reused for each page.
 * StartPage clears the bitmap and remembers the page number; EndPage reads the pixels, reduced
 * when smoothing is on, copies them into the picture and saves it under the tile's name for that
 * page.
 */
#include "TavCore/reports/imagemap/CImageMapCanvas.h"

#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/Rows.h"
#include "TavCore/canvas/PixelCopy.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/imagemap/CImageMapSettings.h"
#include "TavCore/reports/imagemap/CImageMapTile.h"
#include "platform/gdi/gdi.h"

namespace core {

CImageMapCanvas::CImageMapCanvas(HDC memory, HDC screen, const CImageMapSettings& settings,
                                 CImageMapTile& tile, std::u16string destination)
    : CDCCanvas(memory, nullptr),
      memory_(memory),
      settings_(settings),
      tile_(tile),
      destination_(std::move(destination)),
      size_(settings.drawing_Size()) {
    // The bitmap is made for the screen context because a new memory context holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    if (memory && screen && size_.cx > 0 && size_.cy > 0)
        bitmap_ = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
    if (bitmap_) previous_ = SelectObject(memory, bitmap_);
    ComPtr<IImageBits> bits;
    // The picture has the size left after smoothing: a page width of 800 is drawn 1603 wide, and
    // (1603 - 3) / 2 gives 800 again.
    const SIZE picture{settings.map_Back(size_.cx), settings.map_Back(size_.cy)};
    // The picture object owns the image from here on.
    pixelon::RgbImgPtr image = pixelon::new_RgbImg();
    if (picture.cx > 0 && picture.cy > 0 && image && image->get_Image(picture_.GetAddressOf(), true)) {
        image.release();
        // Without pixel storage the picture is dropped, which makes is_Ready false.
        if (FAILED(picture_.As(&bits)) || FAILED(bits->create_Bits(picture.cx, picture.cy, 0)))
            picture_.Reset();
    }
}

CImageMapCanvas::~CImageMapCanvas() {
    // The old object goes back into the context first, since GDI does not delete a bitmap that is
    // still selected. The memory context must therefore outlive the canvas.
    if (previous_) SelectObject(memory_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
}

bool CImageMapCanvas::StartPage(int page) {
    if (!is_Ready() || page < 1) return false;
    PatBlt(memory_, 0, 0, size_.cx, size_.cy, WHITENESS);
    page_ = page;
    return true;
}

bool CImageMapCanvas::EndPage() {
    // page_ is 0 until the first StartPage, so ending a page that was never started fails.
    if (!is_Ready() || page_ < 1) return false;
    const std::u16string path = destination_ + tile_.picture_Name(page_);
    std::vector<DWORD> pixels;
    int width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
    void* rows = nullptr;
    ComPtr<IImageBits> bits;
    // The copied pixels must have exactly the picture's size, as the loops below write width *
    // height pixels into its rows without further checks.
    if (!TavGraph::copy_Pixels(bitmap_, pixels, width, height, settings_.smooth, true) ||
        FAILED(picture_->get_Size(&pictureWidth, &pictureHeight)) || width != pictureWidth ||
        height != pictureHeight || FAILED(picture_.As(&bits)) || FAILED(bits->get_Rows(&rows, false)) ||
        !rows)
        return false;
    // The picture's rows hold red, green, blue and an empty fourth byte; the bitmap's pixels are 0x00RRGGBB.
    const pixelon::Rows out = static_cast<pixelon::Rows>(rows);
    for (int y = 0; y < height; ++y) {
        const DWORD* from = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        BYTE* to = out[y];
        for (int x = 0; x < width; ++x, to += 4) {
            // The pixel 0x00123456 becomes the bytes 0x12, 0x34, 0x56 and 0.
            to[0] = static_cast<BYTE>(from[x] >> 16);
            to[1] = static_cast<BYTE>(from[x] >> 8);
            to[2] = static_cast<BYTE>(from[x]);
            to[3] = 0;
        }
    }
    if (FAILED(picture_->save_File(path.c_str()))) {
        TAV_LOG_ERROR(get_HtmlLogger(),
                      "The chart page picture could not be written: " << tavlog::to_Utf8(path));
        return false;
    }
    return true;
}

}  // namespace core
