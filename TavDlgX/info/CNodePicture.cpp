/*
 * Shows one object as a small framed picture, fitted to whatever size the control has. set_Object
 * chooses between an icon and an image and asks for a repaint; draw reads that choice back later,
 * so the two meet only in the stored pointers and handle. fit_ImageRect does the arithmetic apart
 * from the control and serves icons and images alike.
 */
#include "TavDlgX/info/CNodePicture.h"

#include <wx/dcclient.h>

#include "TavDlgX/windows/MemDC.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paint/PaintDC.h"

namespace {

// An icon has no size of its own here: it is drawn as a square.
constexpr int kIconSide = 32;

}  // namespace

RECT fit_ImageRect(const RECT& inner, int width, int height) {
    int targetWidth = inner.right - inner.left;
    int targetHeight = inner.bottom - inner.top;
    if (width > 0 && height > 0) {
        // Multiply first, then divide, in 64 bits so large pictures do not overflow.
        const long long w = width, h = height;
        // Cross multiplying compares the proportions without fractions. A 200 × 50 image in a 100
        // × 100 square gives 5000 < 20000, so the width stays 100, the height becomes 25 and the
        // top is 75 / 2 = 37.
        if (h * targetWidth < w * targetHeight)
            targetHeight = static_cast<int>(targetWidth * h / w);
        else
            targetWidth = static_cast<int>(targetHeight * w / h);
    }
    const int left = (inner.left + inner.right - targetWidth) / 2;
    const int top = (inner.top + inner.bottom - targetHeight) / 2;
    return RECT{left, top, left + targetWidth, top + targetHeight};
}

CNodePicture::CNodePicture(wxWindow* parent, int id)
    : ui::ThemeAttributes<wxControl>(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CNodePicture::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CNodePicture::OnErase, this);
}

CNodePicture::~CNodePicture() = default;

HRESULT CNodePicture::set_Object(IUnknown* object) {
    ComPtr<IIconSource> source;
    if (object) object->QueryInterface(IID_PPV_ARGS(&source));
    source_ = source;
    icon_ = nullptr;
    image_ = nullptr;
    // The image is tried only for an object without an icon source; if a source fails to give its
    // icon, nothing is drawn.
    if (source_) {
        HICON icon = nullptr;
        if (SUCCEEDED(source_->get_Icon(&icon))) icon_ = icon;
    } else if (object) {
        object->QueryInterface(IID_PPV_ARGS(&image_));
    }
    Refresh();
    return has_Image() ? S_OK : E_FAIL;
}

wxSize CNodePicture::DoGetBestSize() const {
    return FromDIP(wxSize(16, 16));
}

void CNodePicture::OnErase(wxEraseEvent& event) {
    // With an icon source the paint covers everything.
    if (!source_) event.Skip();
}

void CNodePicture::OnPaint(wxPaintEvent&) {
    ui::PaintDC dc(this);
    if (!dc.IsOk()) return;
    const wxSize size = GetClientSize();
    draw(dc, RECT{0, 0, size.x, size.y});
}

void CNodePicture::draw(HDC dc, const RECT& client) {
    if (!has_Image()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    CMemDC buffer(dc, &client);
    RECT inner = client;
    DrawEdge(buffer, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The edge takes 2 pixels a side and this margin 1 more: a 40 × 40 client leaves 34 × 34 for
    // the picture.
    inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    FillRect(buffer, &inner, GetSysColorBrush(COLOR_WINDOW));
    int width = kIconSide, height = kIconSide;
    // An unknown size becomes 0 × 0, which fit_ImageRect turns into the whole inner rectangle
    // without dividing.
    if (!icon_ && image_ && FAILED(image_->get_Size(&width, &height))) width = height = 0;
    const RECT target = fit_ImageRect(inner, width, height);
    if (icon_)
        DrawIconEx(buffer, target.left, target.top, icon_, target.right - target.left,
                   target.bottom - target.top, 0, nullptr, DI_NORMAL);
    else
        image_->draw_Scaled(buffer, &target);
}
