/*
 * Derives one dialog font from the desktop's GUI font and fits built dialogs to it. A CStyleRef
 * fetches the shared style object on first use; that object turns the logical font into a GDI font
 * once and keeps it, and the holder converts it to a toolkit font for apply_DialogFont. The brush
 * and background hooks decline, so callers fall back to the system's look.
 */
#include "TavDlgX/style/DialogStyle.h"

#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>

#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/paint/Convert.h"

namespace {

// The module's style: one static object, never counted, freeing its font at the module's end.
class CDialogStyle final : public com::StaticObject<com::LeanObject<IDialogStyle>> {
public:
    ~CDialogStyle() {
        if (font_) DeleteObject(font_);
    }

    // The handle stays the style's property: callers must not delete it. On failure *out is null.
    HRESULT get_Font(HFONT* out) override {
        if (!out) return E_POINTER;
        // Held across the creation too, so two first callers cannot each make a font and leak one.
        std::lock_guard lock(mutex_);
        if (!font_) {
            const LOGFONTW font = dialog_LogFont();
            // No face: no font now; the next call tries again.
            if (font.lfFaceName[0]) font_ = CreateFontIndirectW(&font);
        }
        *out = font_;
        return font_ ? S_OK : E_FAIL;
    }
    HRESULT get_Brush(HBRUSH* out, HDC, HWND, UINT) override {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    HRESULT draw_Background(HDC, const RECT*) override { return E_FAIL; }

private:
    std::mutex mutex_;
    HFONT font_ = nullptr;
};

// A local static is built on first use, and the language makes that first use thread-safe.
CDialogStyle& style_Object() {
    static CDialogStyle style;
    return style;
}

// 0 stands for an unusable font; apply_DialogFont then leaves sizes alone.
LONG pixel_Height(const wxFont& font) {
    return font.IsOk() ? font.GetPixelSize().y : 0;
}

}  // namespace

HRESULT get_DialogStyle(IDialogStyle** out) {
    if (!out) return E_POINTER;
    *out = &style_Object();
    return S_OK;
}

// Without a GUI font the result stays zeroed, and its empty face name tells get_Font to create
// nothing.
LOGFONTW dialog_LogFont() {
    LOGFONTW font{};
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!gui.IsOk()) return font;
    // A character height, as a negative logical height says.
    font.lfHeight = -std::abs(pixel_Height(gui));
    // Only two weights survive: semibold (600) becomes normal, 700 and above bold.
    font.lfWeight = gui.GetWeight() >= wxFONTWEIGHT_BOLD ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    const std::u16string face = text::from_Utf8(gui.GetFaceName().utf8_string());
    // One element is kept back for the terminator, which copy does not write; longer names are
    // cut.
    const std::size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
    face.copy(font.lfFaceName, length);
    font.lfFaceName[length] = 0;
    return font;
}

// For example, -13 at 96 dpi gives 13 x 72 / 96 = 9.75, rounded to 10. A dpi of 0 or less gives 0
// instead of a failed division.
int point_Size(LONG height, int dpi) {
    if (dpi <= 0) return 0;
    return static_cast<int>(static_cast<std::int16_t>(MulDiv(std::abs(height), 72, dpi)));
}

void apply_DialogFont(HWND dialog) {
    wxWindow* window = ui::window_Of(dialog);
    if (!window) return;
    // The module's dialog font, made once from the style's.
    static const wxFont font = [] {
        CStyleRef style;
        return style.get_WxFont();
    }();
    // Read before the window gets the new font, or the ratio would be 1. For the same reason a
    // second call changes no heights.
    const LONG before = pixel_Height(window->GetFont());
    const LONG after = pixel_Height(font);
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        // With either height unknown, children keep their size but still get the font.
        if (before > 0 && after > 0) {
            const wxRect place = child->GetRect();
            // From font height 13 to 16, a child 14 high becomes 17 (17.23 rounded).
            const int height = MulDiv(place.height, after, before);
            child->SetSize(place.x, place.y, place.width, height);
            wxSize least = child->GetMinSize();
            // An unset minimum is -1 and must stay so; a set one scales, or the final Layout could
            // work with the old height.
            if (least.y > 0) least.y = MulDiv(least.y, after, before);
            child->SetMinSize(least);
        }
        child->SetFont(font);
    }
    window->SetFont(font);
    window->Layout();
}

// After reset() the next call fetches the style again.
IDialogStyle* CStyleRef::style() {
    if (!style_) get_DialogStyle(style_.ReleaseAndGetAddressOf());
    return style_.Get();
}

HFONT CStyleRef::get_Font() {
    HFONT font = nullptr;
    IDialogStyle* s = style();
    if (!s || FAILED(s->get_Font(&font))) return nullptr;
    return font;
}

wxFont CStyleRef::get_WxFont() {
    const wxFont font = ui::to_Font(get_Font());
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

HBRUSH CStyleRef::get_Brush(HDC dc, HWND window, UINT kind) {
    HBRUSH brush = nullptr;
    IDialogStyle* s = style();
    if (!s || FAILED(s->get_Brush(&brush, dc, window, kind))) return nullptr;
    return brush;
}

bool CStyleRef::draw_Background(HDC dc, const RECT* rect) {
    IDialogStyle* s = style();
    return s && SUCCEEDED(s->draw_Background(dc, rect));
}
