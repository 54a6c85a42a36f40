/*
 * Turns an object into something drawable and paints it inside a sunken frame. set_Object picks
 * the source once, wrapping an icon so that it looks like any other display image, and asks for a
 * repaint. on_Paint then works from picture_ alone, using fit_Picture to place it.
 */
#include "plugins/TavPlugins/dialogs/CPictureStatic.h"

#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paint/Convert.h"
#include "platform/ui/paint/PaintDC.h"

namespace plugins {

namespace {

// An icon as a picture (the icon stays its source's).
class CIconPicture final : public com::ComObject<IDisplayImage> {
public:
    explicit CIconPicture(HICON icon) : icon_(icon) {
        const wxBitmap bitmap = ui::to_Bitmap(icon);
        if (bitmap.IsOk()) size_ = bitmap.GetSize();
    }

    // S_OK is the "yes" answer here and S_FALSE the "no", so callers must compare with S_OK rather
    // than use SUCCEEDED.
    HRESULT is_Empty() override { return size_.x > 0 && size_.y > 0 ? S_FALSE : S_OK; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_POINTER;
        *width = size_.x;
        *height = size_.y;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    // Stretches the icon to the whole rectangle without regard to its ratio; the caller passes a
    // rectangle that already has the right shape. That is also why draw_Scaled needs nothing more.
    HRESULT draw(HDC dc, const RECT* bounds) override {
        if (!bounds) return E_POINTER;
        return DrawIconEx(dc, bounds->left, bounds->top, icon_, bounds->right - bounds->left,
                          bounds->bottom - bounds->top, 0, nullptr, DI_NORMAL)
                   ? S_OK
                   : E_FAIL;
    }
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

private:
    HICON icon_;
    wxSize size_;
};

}  // namespace

// An area of 100 x 50 and a picture of 400 x 100 compare 100 * 100 with 50 * 400. The width
// limits, so the height becomes 100 * 100 / 400 = 25 and the top offset (50 - 25) / 2 = 12. The
// products are taken in 64 bits so that large sizes do not overflow. A picture without a size gets
// the whole area.
RECT fit_Picture(const RECT& area, int width, int height) {
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    int w = areaWidth, h = areaHeight;
    if (width > 0 && height > 0) {
        // The side that limits decides; the other follows the picture's ratio.
        if (static_cast<long long>(areaWidth) * height < static_cast<long long>(areaHeight) * width)
            h = static_cast<int>(static_cast<long long>(areaWidth) * height / width);
        else
            w = static_cast<int>(static_cast<long long>(areaHeight) * width / height);
    }
    const int left = area.left + (areaWidth - w) / 2, top = area.top + (areaHeight - h) / 2;
    return RECT{left, top, left + w, top + h};
}

CPictureStatic::CPictureStatic(wxWindow* parent, int id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size, wxFULL_REPAINT_ON_RESIZE) {
    // The paint handler covers the whole client area itself, so no separate background erase is
    // wanted; that would flicker. The full repaint style is needed because a new size moves and
    // rescales the whole picture.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPictureStatic::on_Paint, this);
}

CPictureStatic::~CPictureStatic() = default;

HRESULT CPictureStatic::set_Object(IUnknown* object) {
    icons_.Reset();
    picture_.Reset();
    if (object) object->QueryInterface(IID_PPV_ARGS(&icons_));
    // An icon source takes precedence even when it yields no icon; the object's own display image
    // is not tried then. icons_ stays set because the wrapped icon is only borrowed from its
    // source.
    if (icons_) {
        HICON icon = nullptr;
        if (SUCCEEDED(icons_->get_Icon(&icon)) && icon) picture_ = com::make_object<CIconPicture>(icon);
    } else if (object) {
        object->QueryInterface(IID_PPV_ARGS(&picture_));
    }
    Refresh();
    return picture_ && picture_->is_Empty() != S_OK ? S_OK : E_FAIL;
}

void CPictureStatic::on_Paint(wxPaintEvent&) {
    // Created before the early returns, since a paint handler must make its paint DC even when it
    // draws nothing.
    ui::PaintDC target(this);
    const wxSize client = GetClientSize();
    RECT all{0, 0, client.x, client.y};
    if (!target.IsOk() || client.x <= 0 || client.y <= 0) return;
    if (!picture_) {
        FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // Drawn off screen and copied at once, so the picture does not flicker.
    HDC memory = CreateCompatibleDC(target);
    // Made compatible with the target, not with the memory DC, whose initial bitmap is monochrome
    // and would give a black and white copy.
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.x, client.y);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT inner = all;
    // BF_ADJUST shrinks inner to the space within the frame, so the fill and the picture leave the
    // edge intact.
    DrawEdge(memory, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(memory, &inner, GetSysColorBrush(COLOR_WINDOW));
    int width = 0, height = 0;
    if (SUCCEEDED(picture_->get_Size(&width, &height)) && width > 0 && height > 0) {
        const RECT place = fit_Picture(inner, width, height);
        picture_->draw_Scaled(memory, &place);
    }
    BitBlt(target, 0, 0, client.x, client.y, memory, 0, 0, SRCCOPY);
    // The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace plugins
