/*
 * Draws an object's caption and icon as a card that can be measured and painted. Measuring and
 * painting both fetch the texts and the icon afresh, so nothing but the fonts, the object and the
 * opacity is stored. The two must agree on margins, fonts and icon scaling, because a caller sizes
 * the bounds with one and fills them with the other. Painting composes the card in a memory bitmap
 * first, so that the opacity applies to it as a whole.
 */
#include "TavDlgX/services/ObjectTipImage.h"

#include <algorithm>
#include <string>

#include "TavDlgX/style/DialogStyle.h"
#include "model/IIconSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"

namespace {

// Shared by measuring and drawing, so that both lay the text out alike.
constexpr UINT kTextFormat = DT_NOCLIP;

// Half the width of a small icon: 8 pixels where that is 16.
int margin() {
    return GetSystemMetrics(SM_CXSMICON) / 2;
}

// The object's icon, destroyed with the holder.
struct Icon {
    struct Deleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    std::unique_ptr<std::remove_pointer_t<HICON>, Deleter> handle;
    int width = 0, height = 0;
    // Also guards the divisions by the height in measure and paint.
    explicit operator bool() const { return handle && width > 0 && height > 0; }
};

// The holder destroys what get_Icon returns, so the source has to hand over an icon that the
// caller may own. Any failure gives a holder that tests false, and the card is then drawn without
// an icon.
Icon icon_Of(IObjectInfo* info) {
    Icon icon;
    ComPtr<IIconSource> source;
    HICON handle = nullptr;
    if (FAILED(info->query_Object(IID_PPV_ARGS(&source))) || !source || FAILED(source->get_Icon(&handle)))
        return icon;
    // Taken over before the checks, so that the early return below destroys it too.
    icon.handle.reset(handle);
    ICONINFO parts{};
    if (!handle || !GetIconInfo(handle, &parts)) return icon;
    BITMAP bitmap{};
    if (GetObjectW(parts.hbmColor ? parts.hbmColor : parts.hbmMask, sizeof bitmap, &bitmap)) {
        icon.width = bitmap.bmWidth;
        icon.height = bitmap.bmHeight;
    }
    // GetIconInfo creates both bitmaps for the caller; without these calls each measuring and
    // painting would leak GDI handles.
    if (parts.hbmColor) DeleteObject(parts.hbmColor);
    if (parts.hbmMask) DeleteObject(parts.hbmMask);
    return icon;
}

class CObjectTipImage final : public com::ComObject<IDisplayImage> {
public:
    CObjectTipImage(IObjectInfo* info, BYTE opacity) : info_(info), opacity_(opacity) {
        LOGFONTW font = dialog_LogFont();
        set_Font(font);
    }

    // S_FALSE is the "no" of this question: the card has an object.
    HRESULT is_Empty() override { return info_ ? S_FALSE : S_OK; }
    // The kind text.
    HRESULT get_Path(BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        if (!info_) return E_FAIL;
        const char16_t* kind = nullptr;
        const HRESULT hr = info_->get_Caption(&kind, nullptr);
        // A missing kind becomes an empty string, not a null one. The caller frees it with
        // SysFreeString.
        if (SUCCEEDED(hr)) *text = SysAllocString(kind ? kind : u"");
        return hr;
    }
    HRESULT get_FileName(BSTR* text) override { return get_Path(text); }
    HRESULT get_Size(int* width, int* height) override { return measure(width, height); }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override { return paint(dc, bounds); }
    HRESULT get_Dimensions(int* width, int* height) override { return measure(width, height); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return paint(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

private:
    // The normal font from the description, the bold one beside it.
    void set_Font(LOGFONTW font) {
        normal_.reset(CreateFontIndirectW(&font));
        font.lfWeight = FW_BOLD;
        bold_.reset(CreateFontIndirectW(&font));
    }

    struct Caption {
        std::u16string kind, text;
    };
    // The result of get_Caption is not checked: pointers that stay null become empty strings. The
    // texts are copied, so they no longer depend on the object's memory.
    Caption caption() const {
        const char16_t *kind = nullptr, *text = nullptr;
        if (info_) info_->get_Caption(&kind, &text);
        return {kind ? kind : u"", text ? text : u""};
    }

    static SIZE text_Size(HDC dc, HFONT font, const std::u16string& text) {
        // An empty line takes no height, so a card with one text is only one line high.
        if (text.empty()) return {0, 0};
        CSelectObject selected(dc, font);
        RECT area{0, 0, 0, 0};
        // With DT_CALCRECT nothing is drawn and the rectangle grows to the text. Lines do not wrap
        // at its zero width because DT_WORDBREAK is not set.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, kTextFormat | DT_CALCRECT);
        return {area.right - area.left, area.bottom - area.top};
    }

    HRESULT measure(int* width, int* height) {
        if (!width || !height) return E_POINTER;
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        const Caption texts = caption();
        const SIZE text = text_Size(dc.get(), normal_.get(), texts.text);
        const SIZE kind = text_Size(dc.get(), bold_.get(), texts.kind);
        int cx = std::max(text.cx, kind.cx);
        const int cy = text.cy + kind.cy;
        // The icon is scaled to the height of both lines. With lines of 13 pixels each, a widest
        // text of 100, an icon of 32 by 32 and a margin of 8, the width is 100 + 26 + 8 = 134, and
        // with the outer margins the card is 150 by 42.
        if (info_)
            if (const Icon icon = icon_Of(info_.Get())) cx += icon.width * cy / icon.height + margin();
        *width = cx + 2 * margin();
        *height = cy + 2 * margin();
        return S_OK;
    }

    HRESULT paint(HDC target, const RECT* bounds) {
        if (!target || !bounds) return E_POINTER;
        const int cx = bounds->right - bounds->left, cy = bounds->bottom - bounds->top;
        if (cx <= 0 || cy <= 0) return S_OK;
        // Composed off screen, then put onto the target with the opacity.
        CMemoryDC dc(CreateCompatibleDC(target));
        // Made from the target, since a new memory context holds a monochrome bitmap and would
        // yield another one.
        CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(target, cx, cy));
        // Declared after the bitmap and the context, so it goes before them; GDI does not delete a
        // bitmap that is still selected.
        CSelectObject selectedBitmap(dc.get(), bitmap.get());
        CSelectObject selectedFont(dc.get(), bold_.get());
        RECT area{0, 0, cx, cy};
        FillRect(dc.get(), &area, GetSysColorBrush(COLOR_INFOBK));
        FrameRect(dc.get(), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const int m = margin();
        area = RECT{m, m, cx - m, cy - m};
        if (info_) {
            if (const Icon icon = icon_Of(info_.Get())) {
                // Two pixels go to the frame. In a card of 150 by 42 with margin 8 the icon is 24
                // by 24, its frame runs from 8 to 34, and the text starts at 42, which leaves
                // exactly the measured 100 up to 142.
                const int h = area.bottom - area.top - 2;
                const int w = icon.width * h / icon.height;
                RECT frame{area.left, area.top, area.left + w + 2, area.top + h + 2};
                DrawIconEx(dc.get(), area.left + 1, area.top + 1, icon.handle.get(), w, h, 0, nullptr,
                           DI_NORMAL);
                FrameRect(dc.get(), &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                area.left = frame.right + m;
            }
        }
        const Caption texts = caption();
        SetBkMode(dc.get(), TRANSPARENT);
        if (!texts.kind.empty()) {
            SetTextColor(dc.get(), GetSysColor(COLOR_HIGHLIGHT));
            // DrawTextW returns the height of the text, which moves the next line below it.
            // Without a kind the text starts at the top.
            area.top += DrawTextW(dc.get(), texts.kind.c_str(), static_cast<int>(texts.kind.size()), &area,
                                  kTextFormat);
        }
        if (!texts.text.empty()) {
            CSelectObject normal(dc.get(), normal_.get());
            SetTextColor(dc.get(), GetSysColor(COLOR_INFOTEXT));
            DrawTextW(dc.get(), texts.text.c_str(), static_cast<int>(texts.text.size()), &area, kTextFormat);
        }
        // Only the constant alpha counts, as the format 0 declares no alpha in the pixels.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity_, 0};
        // Where blending fails the card still appears, but opaque.
        if (!AlphaBlend(target, bounds->left, bounds->top, cx, cy, dc.get(), 0, 0, cx, cy, blend))
            BitBlt(target, bounds->left, bounds->top, cx, cy, dc.get(), 0, 0, SRCCOPY);
        return S_OK;
    }

    ComPtr<IObjectInfo> info_;
    CGdiObject<HFONT> normal_, bold_;
    BYTE opacity_;
};

}  // namespace

HRESULT create_DisplayImage(IDisplayImage** out, IUnknown* object, BYTE opacity) {
    if (!out) return E_POINTER;
    ComPtr<IObjectInfo> info;
    // An object without this interface leaves info null, which gives a card with background and
    // frame only.
    if (object) object->QueryInterface(IID_PPV_ARGS(&info));
    return com::create_object<CObjectTipImage>(out, info.Get(), opacity);
}
