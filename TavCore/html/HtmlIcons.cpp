/*
 * Renders an object's icon off screen with GDI and hands the pixels to an image object for saving.
 * write_IconPicture picks what to draw through IconDrawing, paints frame and icon into a memory
 * bitmap, reads that back as 32-bit rows and copies them flipped, with red and blue exchanged.
 */
#include "TavCore/html/HtmlIcons.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/format.h"

namespace core {

namespace {

// What draws the icon into a rectangle: an icon handle or a display image.
class IconDrawing {
public:
    // Takes over the handle from get_Icon and destroys it with this object, so the source must
    // hand out one it does not go on using.
    explicit IconDrawing(IUnknown* object) {
        if (!object) return;
        ComPtr<IIconSource> source;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source)))) {
            HICON icon = nullptr;
            if (SUCCEEDED(source->get_Icon(&icon)) && icon) icon_.reset(icon);
        }
        // An object whose icon source gives no icon may still show a picture of itself.
        if (!icon_) object->QueryInterface(IID_PPV_ARGS(&image_));
    }

    explicit operator bool() const { return icon_ || image_; }

    void draw(HDC dc, const RECT& bounds) const {
        if (icon_)
            gdi::draw_IconSquare(dc, bounds, icon_.get());
        else if (image_)
            image_->draw(dc, &bounds);
    }

private:
    struct IconDeleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter> icon_;
    ComPtr<IDisplayImage> image_;
};

// GetDC only borrows the screen's context, so it goes back through ReleaseDC, not DeleteDC.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { ReleaseDC(nullptr, dc); }
};

}  // namespace

std::u16string get_IconPath(LONG iconId) {
    return text::format(u"icons/icon%ld.gif", static_cast<long>(iconId));
}

HRESULT write_IconPicture(IUnknown* object, const std::u16string& path, int size) {
    const IconDrawing drawing(object);
    if (!drawing || size <= 0) return E_FAIL;
    ScreenDC screen;
    CMemoryDC dc(CreateCompatibleDC(screen.dc));
    // Compatible with the screen, not with the new memory DC, whose initial monochrome bitmap
    // would make this one monochrome too.
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.dc, size, size));
    if (!dc || !bitmap) return E_FAIL;

    BITMAPINFO info{};
    {
        // The inner scope deselects the bitmap before GetDIBits, which requires one that is not
        // selected into a device context.
        CSelectObject selected(dc.get(), bitmap.get());
        RECT bounds{0, 0, size, size};
        FillRect(dc.get(), &bounds, GetSysColorBrush(COLOR_WINDOW));
        // BF_ADJUST shrinks bounds to the inside of the two-pixel edge: size 20 leaves 2 to 18,
        // and 2 to 17 after the decrements.
        DrawEdge(dc.get(), &bounds, EDGE_ETCHED, BF_RECT | BF_ADJUST);
        --bounds.right;
        --bounds.bottom;
        drawing.draw(dc.get(), bounds);
    }
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const std::size_t stride = (static_cast<std::size_t>(size) * 32 + 31) / 32 * 4;
    // biSizeImage is 0 here, so the buffer takes stride * size bytes: 80 * 20 = 1600 for size 20.
    const std::size_t bytes = info.bmiHeader.biSizeImage ? info.bmiHeader.biSizeImage : stride * size;
    std::vector<BYTE> bits(bytes);
    if (GetDIBits(dc.get(), bitmap.get(), 0, static_cast<UINT>(size), bits.data(), &info, DIB_RGB_COLORS) !=
        size)
        return E_FAIL;

    // Stored bottom row first with blue in the lowest byte; the image takes top row first, red lowest.
    pixelon::RgbImgPtr image = pixelon::new_RgbImg();
    if (!image || !image->create(size, size)) return E_FAIL;
    pixelon::Rows rows = image->get_Rows();
    for (int y = 0; y < size; ++y) {
        // The positive height in the header asks for bottom-up rows: for size 20, y = 0 reads row
        // 19, at byte 1520.
        const BYTE* in = bits.data() + stride * static_cast<std::size_t>(size - 1 - y);
        BYTE* out = rows[y];
        for (int x = 0; x < size; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0;
        }
    }
    general().make_Path(path.c_str());
    return image->write_File(path.c_str()) ? S_OK : E_FAIL;
}

}  // namespace core
