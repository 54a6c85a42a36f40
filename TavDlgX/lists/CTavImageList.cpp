/*
 * Fills an image list with icons and pictures, remembering for each key the index it got, so that
 * a repeated request is answered from the map without drawing. Icons from sources are keyed by
 * their icon id, pictures by the caller's key. Both kinds share one map, so within one list a
 * picture key must not equal an icon id.
 */
#include "TavDlgX/lists/CTavImageList.h"

#include <algorithm>

#include <wx/settings.h>

#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/paint/Convert.h"

CTavImageList::CTavImageList(int width, int height)
    : images_(std::make_unique<wxImageList>(width, height, true)) {}

CTavImageList CTavImageList::create_Sized(int width, int height) {
    return CTavImageList(std::max(width, 1), std::max(height, 1));
}

CTavImageList CTavImageList::create_Small(wxWindow* window) {
    // The metric is -1 where the platform does not define it; the list then uses cells of 16
    // pixels.
    const int size = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, window);
    return CTavImageList(size > 0 ? size : 16);
}

CTavImageList CTavImageList::create_Large(wxWindow* window) {
    const int size = wxSystemSettings::GetMetric(wxSYS_ICON_X, window);
    return CTavImageList(size > 0 ? size : 32);
}

int CTavImageList::add_Icon(IUnknown* source) {
    return add_SourceIcon(source, false);
}

int CTavImageList::add_CommandIcon(IUnknown* source) {
    return add_SourceIcon(source, true);
}

int CTavImageList::add_SourceIcon(IUnknown* source, bool commandImage) {
    ComPtr<IIconSource> icons;
    LONG id = 0;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&icons))) || !icons ||
        FAILED(icons->get_IconId(&id)))
        return -1;
    if (auto found = indices_.find(id); found != indices_.end()) return found->second;
    HICON icon = nullptr;
    wxBitmap bitmap;
    if (SUCCEEDED(icons->get_Icon(&icon)) && icon) bitmap = ui::to_Bitmap(icon);
    const wxSize size = images_->GetSize();
    // The command image is only a fallback, tried when the source's own icon gave no usable
    // bitmap.
    if (!bitmap.IsOk() && commandImage)
        if (const wxBitmapBundle image = ui::CommandImages::instance().find(static_cast<int>(id));
            image.IsOk())
            bitmap = image.GetBitmap(size);
    const int index =
        bitmap.IsOk() ? images_->Add(wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y))) : -1;
    // A result of -1 is remembered too, so an id without an image is not asked for again. The
    // failures above return before this and are retried.
    indices_[id] = index;
    return index;
}

int CTavImageList::add_Picture(IDisplayImage* picture, LONG key) {
    if (auto found = indices_.find(key); found != indices_.end()) return found->second;
    int w = 0, h = 0;
    if (!picture || FAILED(picture->get_Size(&w, &h)) || w <= 0 || h <= 0) return -1;
    const wxSize cell = images_->GetSize();
    const int W = cell.x, H = cell.y;
    // The side that limits is scaled; the picture is centred in the cell.
    const int across = MulDiv(H, w, h);
    // A 64 x 32 picture in a 32 x 32 cell gives across = 64, wider than the cell, so dw = 32, dh =
    // 16 and the bounds run from (0, 8) to (32, 24).
    const int dw = W >= across ? across : W, dh = W >= across ? H : MulDiv(W, h, w);
    const RECT bounds{(W - dw) / 2, (H - dh) / 2, (dw + W) / 2, (H + dh) / 2};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateBitmap(W, H, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    const RECT all{0, 0, W, H};
    // The whole picture rectangle becomes opaque below, so parts the picture leaves undrawn show
    // white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    picture->draw(dc, &bounds);
    // The bitmap has to leave the device context before the context is deleted and the bitmap is
    // read.
    SelectObject(dc, old);
    DeleteDC(dc);
    wxImage drawn = ui::to_Bitmap(colour).ConvertToImage();
    DeleteObject(colour);
    // Only the picture's rectangle is opaque.
    drawn.InitAlpha();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            drawn.SetAlpha(
                x, y, x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom ? 255 : 0);
    const int index = images_->Add(wxBitmap(drawn));
    indices_[key] = index;
    return index;
}
