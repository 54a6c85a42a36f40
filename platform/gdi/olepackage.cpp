/*
 * Turns a path into a small COM object that measures and draws a document icon with the file name
 * below it. OleCreateFromFile checks the arguments and the path, builds the object and asks it for
 * the wanted interface; OleDraw asks an object for its view and hands the rectangle on. The name
 * is measured once, at construction, and both the reported size and later drawing rest on that
 * result. Just the name part of the path is kept, and the contents of the file are not read.
 */
#include "platform/gdi/olepackage.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/guard.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/module.h"

namespace {

// The generic document icon in this module's resources.
constexpr UINT kDocumentIcon = 1;
constexpr int kIconSide = 32;
// Space around the picture and between the icon and the name.
constexpr int kMargin = 4;
constexpr int kGap = 2;
// An inch is 25.4 mm, which makes 2540 units of 0.01 mm.
constexpr int kHimetricPerInch = 2540;

// The name part of a path.
std::u16string label_Of(std::u16string_view path) {
    // Both separators count, and the later one wins: "a/b\c.txt" gives "c.txt". A path without
    // either is its own label.
    const std::size_t slash = path.find_last_of(u"/\\");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// The screen's pixels per inch across and down.
SIZE screen_Dpi() {
    HDC screen = GetDC(nullptr);
    SIZE dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    // screen_ToHimetric divides by these values, so a zero or negative answer is replaced.
    if (dpi.cx <= 0) dpi.cx = 96;
    if (dpi.cy <= 0) dpi.cy = 96;
    return dpi;
}

// Selects the font into a DC for a scope, with transparent black text.
class TextScope {
public:
    explicit TextScope(HDC dc)
        : dc_(dc),
          font_(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT))),
          color_(SetTextColor(dc, RGB(0, 0, 0))),
          mode_(SetBkMode(dc, TRANSPARENT)) {}
    ~TextScope() {
        SetBkMode(dc_, mode_);
        SetTextColor(dc_, color_);
        // SelectObject answers null when it fails, and then there is no earlier font to put back.
        if (font_) SelectObject(dc_, font_);
    }
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ font_;
    COLORREF color_;
    int mode_;
};

// A file embedded without a server: its icon with its name under it.
class CPackageObject final : public com::ComObject<IOleObject, IViewObject> {
public:
    explicit CPackageObject(std::u16string_view path)
        : label_(label_Of(path)),
          icon_(static_cast<HICON>(LoadImageW(win::this_Module(), MAKEINTRESOURCEW(kDocumentIcon), IMAGE_ICON,
                                              kIconSide, kIconSide, LR_DEFAULTCOLOR))) {
        HDC screen = GetDC(nullptr);
        SIZE text{0, 0};
        {
            // The inner block ends this scope before ReleaseDC, because its destructor still needs
            // the DC.
            const TextScope scope(screen);
            GetTextExtentPoint32W(screen, label_.c_str(), int(label_.size()), &text);
        }
        ReleaseDC(nullptr, screen);
        text_ = text;
        // A name 60 pixels wide gives 60 + 8 = 68; one of 20 pixels is narrower than the icon,
        // which gives 32 + 8 = 40.
        size_.cx = std::max(kIconSide, int(text.cx)) + 2 * kMargin;
        size_.cy = kMargin + kIconSide + kGap + text.cy + kMargin;
    }

    HRESULT GetExtent(DWORD aspect, SIZEL* size) override {
        if (!size) return E_POINTER;
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_ICON) return DV_E_DVASPECT;
        *size = screen_ToHimetric(size_);
        return S_OK;
    }

    // The icon and the name at their own size, centred across the rectangle from its top.
    HRESULT Draw(DWORD aspect, HDC dc, const RECTL* bounds) override {
        if (!dc || !bounds) return E_INVALIDARG;
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_ICON) return DV_E_DVASPECT;
        // Bounds from 10 to 110 have their middle at 60, so the icon starts at 44. The bottom edge
        // plays no part, and nothing is scaled to fit.
        const int middle = int(bounds->left + (bounds->right - bounds->left) / 2);
        const int top = int(bounds->top) + kMargin;
        if (icon_)
            DrawIconEx(dc, middle - kIconSide / 2, top, icon_, kIconSide, kIconSide, 0, nullptr, DI_NORMAL);
        const TextScope scope(dc);
        return TextOutW(dc, middle - int(text_.cx) / 2, top + kIconSide + kGap, label_.c_str(),
                        int(label_.size()))
                   ? S_OK
                   : E_FAIL;
    }

private:
    ~CPackageObject() override {
        // The icon was loaded without LR_SHARED, so this object owns it and has to destroy it.
        if (icon_) DestroyIcon(icon_);
    }

    std::u16string label_;
    HICON icon_;
    SIZE text_{0, 0};
    SIZE size_{0, 0};
};

}  // namespace

HRESULT OleCreateFromFile(REFCLSID clsid, LPCWSTR file, REFIID iid, DWORD render, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!file) return E_INVALIDARG;
    if (render != OLERENDER_NONE && render != OLERENDER_DRAW) return E_INVALIDARG;
    if (clsid != CLSID_NULL) return REGDB_E_CLASSNOTREG;
    const DWORD attributes = GetFileAttributesW(file);
    if (!*file || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return STG_E_FILENOTFOUND;
    // A successful QueryInterface gives the caller a reference of its own, which is what keeps the
    // object alive after this statement.
    return com::guard([&] { return com::make_object<CPackageObject>(file)->QueryInterface(iid, out); });
}

SIZE himetric_ToScreen(SIZE himetric) {
    const SIZE dpi = screen_Dpi();
    return {MulDiv(himetric.cx, dpi.cx, kHimetricPerInch), MulDiv(himetric.cy, dpi.cy, kHimetricPerInch)};
}

SIZE screen_ToHimetric(SIZE pixels) {
    const SIZE dpi = screen_Dpi();
    // At 96 pixels per inch, 68 pixels are 68 * 2540 / 96 = 1799, as MulDiv rounds to the nearest
    // unit.
    return {MulDiv(pixels.cx, kHimetricPerInch, dpi.cx), MulDiv(pixels.cy, kHimetricPerInch, dpi.cy)};
}

HRESULT OleDraw(IUnknown* object, DWORD aspect, HDC dc, const RECT* bounds) {
    if (!object || !bounds) return E_INVALIDARG;
    ComPtr<IViewObject> view;
    const HRESULT hr = object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(view.GetAddressOf()));
    if (FAILED(hr)) return hr;
    const RECTL area{bounds->left, bounds->top, bounds->right, bounds->bottom};
    return view->Draw(aspect, dc, &area);
}
