/*
 * Paints one string with an optional shadow and outline, and also answers as an OLE font. The
 * setters feed three derived things: a GDI font, a GDI pen and the measured rectangle behind the
 * width and height. A null font means it must be made before its next use. Drawing goes straight
 * to GDI when the canvas gives a device context, and through the canvas's own operations when it
 * gives none or the object was made for a surface. Both routes paint the shadow first and finally
 * put back the font and text colour they found.
 */
#include "TavCore/canvas/CStyledText.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/com/ComObject.h"
#include "platform/com/olefont.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace TavGraph {

namespace {

// COLORREF is unsigned, so the cast turns the top bit into a sign. An RGB colour such as
// 0x00FFFFFF stays positive, while 0xFFFFFFFF becomes -1, which set_Style takes as "keep the
// current colour".
bool is_Negative(COLORREF color) {
    return static_cast<std::int32_t>(color) < 0;
}

class CStyledText final : public com::ComObject<IStyledText, IStringable, IFont> {
public:
    CStyledText() = default;
    explicit CStyledText(OutlineText outline) : throughSurface_(true), outline_(outline) {}
    ~CStyledText() override { drop_Objects(); }

    LONG get_Width() override {
        return measured_.right - measured_.left + (style_.shadow ? shadow_Offset() : 0);
    }
    LONG get_Height() override {
        return measured_.bottom - measured_.top + (style_.shadow ? shadow_Offset() : 0);
    }
    // The pointer leads into text_ and holds until the next set_Text or the end of the object;
    // get_String hands out the same one.
    const char16_t* get_Text() override { return text_.c_str(); }
    bool set_Text(const char16_t* text) override {
        if (!text) return false;
        text_ = text;
        if (font_)
            measure();
        else
            make_Font();
        return true;
    }
    bool set_Style(const StyledTextSettings* style) override {
        if (!style) return false;
        // The colours are settled in a copy, so the comparisons below see the real new values
        // against the old style. An outline colour of 0xFFFFFFFF becomes the current one and asks
        // for no new pen.
        StyledTextSettings next = *style;
        if (is_Negative(next.textColor)) next.textColor = style_.textColor;
        if (is_Negative(next.shadowColor)) next.shadowColor = style_.shadowColor;
        if (is_Negative(next.outlineColor)) next.outlineColor = style_.outlineColor;
        const bool newPen = next.outlineColor != style_.outlineColor || !pen_;
        const bool newFont =
            !text::equals_NoCase(next.face, style_.face) || next.orientation != style_.orientation || !font_;
        style_ = next;
        bool ok = true;
        if (newFont) ok = make_Font() && ok;
        // The call stands before ok, so the pen is still tried after a failed font.
        if (newPen) ok = make_Pen() && ok;
        return ok;
    }
    bool set_Size(LONG size) override {
        if (size < 1) return false;
        if (size == size_) return true;
        size_ = size;
        // The font is dropped, not rebuilt: set_Text, set_Style, get_hFont and draw_Gdi each make
        // it when they find it null, and make_Font then renews the pen, whose width also follows
        // the size.
        if (font_) DeleteObject(font_);
        font_ = nullptr;
        return true;
    }
    HRESULT draw(ICanvasDevice* device, const CanvasRect* rect) override {
        ICanvas* canvas = device ? device->get_Canvas() : nullptr;
        if (!canvas || !rect) return E_INVALIDARG;
        if (HDC dc = throughSurface_ ? nullptr : canvas->GetDC()) return draw_Gdi(dc, *rect) ? S_OK : E_FAIL;
        return draw_Canvas(canvas, *rect) ? S_OK : E_FAIL;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = text_.c_str();
        return S_OK;
    }

    // The font face as the OLE font interface tells it; the style stays plain and the face is fixed there.
    HRESULT get_Name(BSTR* name) override {
        if (!name) return E_POINTER;
        *name = SysAllocString(style_.face.c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Size(CY* size) override {
        if (!size) return E_POINTER;
        size->int64 = size_;
        return S_OK;
    }
    HRESULT put_Size(CY size) override {
        // The range is checked in 64 bits before the cast, since a LONG holds 32: 4294967312 would
        // otherwise turn into 16.
        const bool fits = size.int64 >= 1 && size.int64 <= std::numeric_limits<LONG>::max();
        return fits && set_Size(static_cast<LONG>(size.int64)) ? S_OK : E_FAIL;
    }
    HRESULT get_Bold(BOOL* on) override { return answer_False(on); }
    HRESULT put_Bold(BOOL) override { return S_FALSE; }
    HRESULT get_Italic(BOOL* on) override { return answer_False(on); }
    HRESULT put_Italic(BOOL) override { return S_FALSE; }
    HRESULT get_Underline(BOOL* on) override { return answer_False(on); }
    HRESULT put_Underline(BOOL) override { return S_FALSE; }
    HRESULT get_Strikethrough(BOOL* on) override { return answer_False(on); }
    HRESULT put_Strikethrough(BOOL) override { return S_FALSE; }
    HRESULT get_Weight(SHORT* weight) override {
        if (!weight) return E_POINTER;
        *weight = FW_NORMAL;
        return S_OK;
    }
    HRESULT put_Weight(SHORT) override { return S_FALSE; }
    HRESULT get_Charset(SHORT* charset) override {
        if (!charset) return E_POINTER;
        *charset = 0;
        return S_OK;
    }
    HRESULT put_Charset(SHORT) override { return S_FALSE; }
    HRESULT get_hFont(HFONT* font) override {
        if (!font) return E_POINTER;
        // After set_Size the font may be missing and is made here. The handle stays the object's
        // own and is deleted with the next font change, so the caller must not delete it.
        if (!font_) make_Font();
        *font = font_;
        return font_ ? S_OK : E_FAIL;
    }
    HRESULT Clone(IFont** font) override {
        if (font) *font = nullptr;
        return E_FAIL;
    }
    HRESULT IsEqual(IFont*) override { return E_FAIL; }
    HRESULT SetRatio(LONG, LONG) override { return S_FALSE; }
    HRESULT QueryTextMetrics(TEXTMETRICOLE*) override { return E_NOTIMPL; }
    HRESULT AddRefHfont(HFONT) override { return E_NOTIMPL; }
    HRESULT ReleaseHfont(HFONT) override { return E_NOTIMPL; }
    HRESULT SetHdc(HDC) override { return E_NOTIMPL; }

private:
    static HRESULT answer_False(BOOL* on) {
        if (!on) return E_POINTER;
        *on = FALSE;
        return S_OK;
    }
    // Whole-number division rounds down: size 40 gives 40 * 5 / 100 = 2, but the default 16 gives
    // 0, which puts the shadow exactly under the text.
    LONG shadow_Offset() const { return size_ * shadowPercent_ / 100; }
    // Size 100 gives 2 and size 16 gives 0. GDI draws a pen of width 0 one pixel wide; draw_Canvas
    // raises the width to 1 itself.
    LONG outline_Width() const { return size_ * outlinePercent_ / 100; }

    void drop_Objects() {
        if (font_) DeleteObject(font_);
        if (pen_) DeleteObject(pen_);
        font_ = nullptr;
        pen_ = nullptr;
    }

    bool make_Font() {
        if (font_) DeleteObject(font_);
        LOGFONTW lf{};
        lf.lfHeight = size_;
        // LOGFONT counts in tenths of a degree, so an orientation of 90 becomes 900.
        lf.lfEscapement = lf.lfOrientation = style_.orientation * 10;
        // At most 31 characters are copied; the zeroed structure supplies the terminator.
        std::copy_n(style_.face.begin(), std::min<std::size_t>(style_.face.size(), LF_FACESIZE - 1),
                    lf.lfFaceName);
        font_ = CreateFontIndirectW(&lf);
        measure();
        // make_Pen comes first so that the pen is renewed for the current size even when no font
        // was created.
        return make_Pen() && font_;
    }

    bool make_Pen() {
        if (pen_) DeleteObject(pen_);
        pen_ = CreatePen(PS_SOLID, outline_Width(), style_.outlineColor);
        return pen_ != nullptr;
    }

    void measure() {
        // Cleared before the early return, so empty text or a missing font measures 0 by 0.
        measured_ = RECT{};
        if (!font_ || text_.empty()) return;
        HDC screen = GetDC(nullptr);
        HGDIOBJ old = SelectObject(screen, font_);
        DrawTextW(screen, text_.c_str(), static_cast<int>(text_.size()), &measured_, DT_CALCRECT | DT_NOCLIP);
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
    }

    bool draw_Gdi(HDC dc, const CanvasRect& r) {
        if (!font_ && !make_Font()) return false;
        RECT box{r.x, r.y, r.x + r.width, r.y + r.height};
        const int count = static_cast<int>(text_.size());
        HGDIOBJ oldFont = SelectObject(dc, font_);
        const COLORREF oldColor = ::GetTextColor(dc);
        if (style_.shadow) {
            const LONG d = shadow_Offset();
            RECT shadow{box.left + d, box.top + d, box.right + d, box.bottom + d};
            ::SetTextColor(dc, style_.shadowColor);
            DrawTextW(dc, text_.c_str(), count, &shadow, DT_NOCLIP);
        }
        ::SetTextColor(dc, style_.textColor);
        // Without fillFirst the outline goes down first and the fill then covers the inner half of
        // its line; with it the outline stays whole on top. The flag keeps the last call from
        // filling over that outline.
        bool filled = false;
        if (style_.outline && style_.fillFirst) {
            DrawTextW(dc, text_.c_str(), count, &box, DT_NOCLIP);
            filled = true;
        }
        if (style_.outline) {
            HGDIOBJ oldPen = SelectObject(dc, pen_);
            // Inside the path bracket the text is recorded as glyph contours instead of being
            // painted, and StrokePath draws them with the selected pen. The background must be
            // transparent, or the character boxes would enter the path as well.
            BeginPath(dc);
            const int mode = SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, text_.c_str(), count, &box, DT_NOCLIP);
            EndPath(dc);
            StrokePath(dc);
            SetBkMode(dc, mode);
            SelectObject(dc, oldPen);
        }
        if (!filled) DrawTextW(dc, text_.c_str(), count, &box, DT_NOCLIP);
        SelectObject(dc, oldFont);
        ::SetTextColor(dc, oldColor);
        return true;
    }

    // Surfaces without a device context (output languages of their own) get the text through their
    // operations; the outline only where the surface has a way to paint it.
    bool draw_Canvas(ICanvas* canvas, const CanvasRect& r) {
        const int previousFont = canvas->GetFontIndex();
        const COLORREF previousColor = canvas->GetTextColor();
        // The font is selected before the colours are set, since selecting one may bring its own
        // colour along, as it does in CWinCanvas.
        canvas->SelectFont(canvas->NewFont(style_.face.c_str(), size_, 0, style_.textColor, 0));
        const int count = static_cast<int>(text_.size());
        if (style_.shadow) {
            const LONG d = shadow_Offset();
            const CanvasRect shadow{r.x + d, r.y + d, r.width, r.height};
            canvas->SetTextColor(style_.shadowColor);
            canvas->DrawText(text_.c_str(), count, &shadow);
        }
        canvas->SetTextColor(style_.textColor);
        const bool outline = style_.outline && outline_;
        // Without an outline the text is filled once, here. With one, fillFirst decides whether
        // this fill or the one after the outline runs, never both.
        if (!outline || style_.fillFirst) canvas->DrawText(text_.c_str(), count, &r);
        if (outline) {
            const int previousPen = canvas->GetPenIndex();
            canvas->SelectPen(canvas->FindPen(std::max<LONG>(1, outline_Width()), style_.outlineColor, 0));
            canvas->SetTextColor(style_.outlineColor);
            outline_(*canvas, text_.c_str(), count, r);
            canvas->SelectPen(previousPen);
            canvas->SetTextColor(style_.textColor);
            if (!style_.fillFirst) canvas->DrawText(text_.c_str(), count, &r);
        }
        canvas->SetTextColor(previousColor);
        canvas->SelectFont(previousFont);
        return true;
    }

    bool throughSurface_ = false;
    OutlineText outline_ = nullptr;
    std::u16string text_;
    LONG size_ = 16;
    LONG shadowPercent_ = 5;
    LONG outlinePercent_ = 2;
    StyledTextSettings style_;
    HFONT font_ = nullptr;
    HPEN pen_ = nullptr;
    RECT measured_{};
};

}  // namespace

IStyledText* new_StyledText() {
    auto* text = new (std::nothrow) CStyledText();
    // This is the one reference the caller receives and has to release.
    if (text) text->AddRef();
    return text;
}

IStyledText* new_SurfaceStyledText(OutlineText outline) {
    auto* text = new (std::nothrow) CStyledText(outline);
    if (text) text->AddRef();
    return text;
}

}  // namespace TavGraph
