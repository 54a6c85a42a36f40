/*
 * Makes a picture of two texts, a kind above a caption, behind the IDisplayImage interface.
 * create_DisplayImage reads both texts from the IObjectInfo and hands them to a CInfoImage, which
 * keeps its own copies and no link to the object. The height is measured once, during
 * construction, while the fonts are made anew for each text measured or drawn. Both draw and
 * draw_Scaled end in the same painting code.
 */
#include "platform/ui/widgets/InfoImage.h"

#include <string>

#include "platform/com/ComObject.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"

namespace ui {

namespace {

constexpr int kImageMargin = 4;

class CInfoImage final : public com::ComObject<IDisplayImage> {
public:
    CInfoImage(std::u16string kind, std::u16string text, int width)
        : kind_(std::move(kind)), text_(std::move(text)), width_(width) {
        // Texts 16 and 14 pixels high give 8 + 16 + 14 = 38; an empty text adds 0. The body runs
        // after width_ is set, which measure needs.
        height_ = 2 * kImageMargin + measure(kind_, true) + measure(text_, false);
    }

    HRESULT is_Empty() override { return kind_.empty() && text_.empty() ? S_OK : S_FALSE; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int* width, int* height) override { return get_Dimensions(width, height); }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override { return draw_Scaled(dc, bounds); }
    HRESULT get_Dimensions(int* width, int* height) override {
        if (!width || !height) return E_POINTER;
        *width = width_;
        *height = height_;
        return S_OK;
    }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override {
        if (!dc || !bounds) return E_POINTER;
        FillRect(dc, bounds, GetSysColorBrush(COLOR_INFOBK));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT line{bounds->left + kImageMargin, bounds->top + kImageMargin, bounds->right - kImageMargin,
                  bounds->bottom - kImageMargin};
        // The returned height moves the top down, so the second text starts right below the first,
        // or at the top margin when the kind is empty.
        line.top += draw_Line(dc, kind_, true, line);
        draw_Line(dc, text_, false, line);
        return S_OK;
    }
    HRESULT release_Image() override { return S_OK; }

private:
    static CGdiObject<HFONT> make_Font(bool bold) {
        LOGFONTW font{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        if (bold) font.lfWeight = FW_BOLD;
        return CGdiObject<HFONT>(CreateFontIndirectW(&font));
    }
    // The height of the text in the width, drawn or measured; 0 for no text.
    int draw_Line(HDC dc, const std::u16string& text, bool bold, RECT area) const {
        if (text.empty()) return 0;
        // Declared before the selection and so destroyed after it: GDI does not delete a font that
        // is still selected into a device context.
        CGdiObject<HFONT> font = make_Font(bold);
        CSelectObject selected(dc, font.get());
        return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_NOPREFIX);
    }
    int measure(const std::u16string& text, bool bold) const {
        if (text.empty()) return 0;
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        CGdiObject<HFONT> font = make_Font(bold);
        CSelectObject selected(dc.get(), font.get());
        RECT area{0, 0, width_ - 2 * kImageMargin, 0};
        // DT_CALCRECT measures without drawing; the other flags have to match those of draw_Line,
        // or the height would not fit what is drawn.
        return DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &area,
                         DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    }

    std::u16string kind_, text_;
    int width_;
    int height_ = 0;
};

}  // namespace

HRESULT create_DisplayImage(IDisplayImage** out, IObjectInfo* info, int width, int) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!info || width <= 0) return E_INVALIDARG;
    const char16_t *kind = nullptr, *text = nullptr;
    const HRESULT hr = info->get_Caption(&kind, &text);
    if (FAILED(hr)) return hr;
    // A null text counts as empty, so information without any caption still gives a picture, 8
    // pixels high.
    return com::create_object<CInfoImage>(out, kind ? kind : u"", text ? text : u"", width);
}

}  // namespace ui
